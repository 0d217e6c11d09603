// The file layer as each back end keeps its promise: the cases here run on both, on Linux over
// POSIX calls and on Windows over Win32 calls (under Wine on Linux); those of one system alone
// are in data_file_posix.cpp and data_file_windows.cpp.

#include "data_file_test.hpp"

#include "file_bytes.hpp"

#include "datafile/start_folder.hpp"

#include <QDir>
#include <QFile>
#include <QTest>

#include <array>
#include <limits>
#include <thread>

using namespace tesmira;
using testing::ioOutcome;
using testing::Outcome;

namespace {

constexpr std::int64_t GiB = std::int64_t {1} << 30;

// How the data file came to be without an open file.
enum class Situation { Unbound, FailedOpen, FailedReopen };

enum class Operation { Seek, Size, Read, Write, Flush };

using Access = DataFile::Access;

testing::OpenFixture missingFile(const testing::TestFolder &folder)
{
    return {folder.name("missing.bin"), {}};
}

testing::OpenFixture missingFolder(const testing::TestFolder &folder)
{
    return {folder.name("no-such-folder/file.bin"), {}};
}

testing::OpenFixture aFolder(const testing::TestFolder &folder)
{
    if (!QDir(folder.path()).mkdir("folder"))
        qFatal("cannot create a folder");
    return {folder.name("folder"), {}};
}

// The part before the NUL names a file that exists and could be opened.
testing::OpenFixture nulInName(const testing::TestFolder &folder)
{
    NativeFileName name = folder.create("prefix", "x");
    name.push_back(NativeFileName::value_type {});
    name += testing::nativeName(".bin");
    return {name, {}};
}

} // namespace

Q_DECLARE_METATYPE(Situation)
Q_DECLARE_METATYPE(Operation)

namespace testing {

NativeFileName TestFolder::name(const QString &name) const
{
    return nativeName(filePath(name));
}

NativeFileName TestFolder::create(const QString &name, const QByteArray &bytes) const
{
    writeBytes(filePath(name), bytes);
    return this->name(name);
}

QByteArray TestFolder::bytes(const QString &name) const
{
    return readBytes(filePath(name));
}

OpenFixture readOnlyFile(const TestFolder &folder)
{
    const NativeFileName name = folder.create("read-only.bin", "abc");
    if (!QFile::setPermissions(folder.filePath("read-only.bin"),
                               QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup
                                   | QFile::ReadOther))
        qFatal("cannot make a file read-only");
    return {name, {}};
}

} // namespace testing

void TestDataFile::initTestCase()
{
    // As start-up does, so that no test counts the start folder's descriptor as one it left open.
    keepStartFolder();
}

void TestDataFile::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    QVERIFY(m_folder->isValid());
}

void TestDataFile::cleanup()
{
    // A test that failed half-way must not hand its pending code to the next one.
    try {
        ioCheck();
    } catch (const EInOutError &) { // NOLINT(bugprone-empty-catch): the check cleared the code
    }
    m_folder.reset();
}

void TestDataFile::openFailure_data()
{
    QTest::addColumn<testing::MakeOpenFixture>("make");
    QTest::addColumn<Access>("access");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    std::vector<testing::OpenFailure> failures {
        {"missing file in an existing folder", missingFile, 2, "File not found"},
        {"missing folder on the path", missingFolder, 3, "Invalid filename"},
        {"a folder's name", aFolder, 5, "File access denied"},
        // Opened for reading only, it opens.
        {"a read-only file, even for root", testing::readOnlyFile, 5, "File access denied", false},
        {"NUL in the name", nulInName, 123, "I/O error 123"},
        {"an object without positions", testing::objectWithoutPositions, 1, "I/O error 1"},
    };
    const std::vector<testing::OpenFailure> own = testing::openFailuresOfThisSystem();
    failures.insert(failures.end(), own.begin(), own.end());
    for (const testing::OpenFailure &failure : failures) {
        QTest::newRow(failure.name)
            << failure.make << Access::ReadWrite << failure.code << failure.message;
        if (failure.refusedForReadingOnly)
            QTest::addRow("%s, for reading only", failure.name)
                << failure.make << Access::ReadOnly << failure.code << failure.message;
    }
}

void TestDataFile::openFailure()
{
    QFETCH(testing::MakeOpenFixture, make);
    QFETCH(Access, access);
    QFETCH(int, code);
    QFETCH(QString, message);

    const testing::OpenFixture fixture = make(*m_folder);
    const auto handles = testing::openHandleCount();
    DataFile file;
    file.bind(fixture.name);
    file.open(access);

    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(testing::openHandleCount(), handles);
    QCOMPARE(ioOutcome(), (Outcome {code, message}));
    // A failed open leaves no file: every operation then finds none.
    QCOMPARE(file.size(), std::int64_t {-1});
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
}

void TestDataFile::openNeverCreatesOrTruncates()
{
    DataFile missing;
    missing.bind(m_folder->name("absent.bin"));
    missing.open();
    QCOMPARE(ioOutcome(), (Outcome {2, "File not found"}));
    QVERIFY(!QFile::exists(m_folder->filePath("absent.bin")));

    DataFile kept;
    kept.bind(m_folder->create("kept.bin", "abc"));
    kept.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(kept.state(), DataFile::State::Open);
    QCOMPARE(m_folder->bytes("kept.bin"), QByteArray("abc"));
}

void TestDataFile::openOnlyDirectlyAfterBind()
{
    DataFile unbound;
    unbound.open();
    QCOMPARE(unbound.state(), DataFile::State::Unbound);
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));

    DataFile file;
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    file.open();
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
    // The handle that was open stays usable.
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(file.size(), std::int64_t {3});
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::checkOpenForReadingOnly(const NativeFileName &name, std::int64_t size,
                                           const QByteArray &head) const
{
    const auto handles = testing::openHandleCount();
    DataFile file;
    testing::countWriteCalls(file);
    file.bind(name);
    file.open(Access::ReadOnly);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(testing::openHandleCount(), testing::beyond(handles, 1));
    QCOMPARE(file.size(), size);

    QByteArray read;
    file.seek(0);
    for (qsizetype index = 0; index < head.size(); ++index) {
        std::uint8_t byte = 0;
        file.readRecord(byte);
        read.append(static_cast<char>(byte));
    }
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(read, head);

    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), (Outcome {5, "File access denied"}));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.writeRecordChecked('Q'));
    if (const std::optional<int> calls = testing::writeCalls())
        QCOMPARE(*calls, 0);
}

void TestDataFile::openForReadingOnly_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("a read-only file") << false;
    QTest::newRow("a writable file") << true;
}

// Opened for reading only, a file shows its bytes and refuses each write, writing nothing.
void TestDataFile::openForReadingOnly()
{
    QFETCH(bool, writable);
    const QString fileName = writable ? "data.bin" : "read-only.bin";
    const NativeFileName name
        = writable ? m_folder->create(fileName, "abc") : testing::readOnlyFile(*m_folder).name;

    checkOpenForReadingOnly(name, 3, "abc");
    QCOMPARE(m_folder->bytes(fileName), QByteArray("abc"));
}

// The access is the last Open's: a file opened for reading only, bound again and opened for
// writing, takes writes, and the other way round.
void TestDataFile::eachOpenTakesItsOwnAccess()
{
    const NativeFileName name = m_folder->create("data.bin", "abc");
    DataFile file;
    file.bind(name);
    file.open(Access::ReadOnly);
    QCOMPARE(ioOutcome(), Outcome {});
    file.bind(name);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.state(), DataFile::State::Open);
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("Qbc"));

    file.bind(name);
    file.open(Access::ReadOnly);
    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('R');
    QCOMPARE(ioOutcome(), (Outcome {5, "File access denied"}));
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("Qbc"));
}

// A name in Cyrillic and with a character outside code page 1251, as the dialog gives it, opens.
void TestDataFile::unicodeNames()
{
    DataFile file;
    file.bind(m_folder->create(QStringLiteral("проба ✓.bin"), "xyz"));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(file.size(), std::int64_t {3});
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::size_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << QByteArray() << qint64 {0};
    QTest::newRow("one byte") << QByteArray("\xFF") << qint64 {1};
    QTest::newRow("four bytes") << QByteArray("abcd") << qint64 {4};
}

void TestDataFile::size()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);

    DataFile file;
    file.bind(m_folder->create("data.bin", bytes));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), size);
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::sizeOfSparseFileBeyond2GiB()
{
    const NativeFileName name = m_folder->create("sparse.bin", {});
    QVERIFY(QFile::resize(m_folder->filePath("sparse.bin"), 3 * GiB));

    DataFile file;
    file.bind(name);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {3221225472});
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::operationsWithoutOpenFile_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const std::array<std::pair<const char *, Situation>, 3> situations {{
        {"unbound", Situation::Unbound},
        {"failed open", Situation::FailedOpen},
        {"failed open after an open file", Situation::FailedReopen},
    }};
    for (const auto &[name, situation] : situations) {
        QTest::addRow("%s, seek", name) << situation << Operation::Seek << 103 << "I/O error 103";
        QTest::addRow("%s, size", name) << situation << Operation::Size << 103 << "I/O error 103";
        QTest::addRow("%s, read", name) << situation << Operation::Read << 103 << "I/O error 103";
        QTest::addRow("%s, write", name)
            << situation << Operation::Write << 5 << "File access denied";
        QTest::addRow("%s, flush", name) << situation << Operation::Flush << 103 << "I/O error 103";
    }
}

void TestDataFile::operationsWithoutOpenFile()
{
    QFETCH(Situation, situation);
    QFETCH(Operation, operation);
    QFETCH(int, code);
    QFETCH(QString, message);

    DataFile file;
    if (situation == Situation::FailedReopen) {
        file.bind(m_folder->create("former.bin", "abc"));
        file.open();
        QCOMPARE(ioOutcome(), Outcome {});
    }
    if (situation != Situation::Unbound) {
        file.bind(m_folder->name("missing.bin"));
        file.open();
        QCOMPARE(ioOutcome().code, 2);
        QCOMPARE(file.state(), DataFile::State::Closed);
        QCOMPARE(file.name(), m_folder->name("missing.bin"));
    }

    switch (operation) {
    case Operation::Seek:
        file.seek(0);
        break;
    case Operation::Size:
        QCOMPARE(file.size(), std::int64_t {-1});
        break;
    case Operation::Read: {
        std::uint8_t byte = 0;
        file.readRecord(byte);
        break;
    }
    case Operation::Write:
        file.writeRecord('Q');
        break;
    case Operation::Flush:
        file.flush();
        break;
    }
    QCOMPARE(ioOutcome(), (Outcome {code, message}));
    if (situation == Situation::FailedReopen)
        QCOMPARE(m_folder->bytes("former.bin"), QByteArray("abc"));
}

// Each record read or written moves the position on by one, whichever came before.
void TestDataFile::recordsAdvanceThePosition()
{
    DataFile file;
    file.bind(m_folder->create("data.bin", "abcd"));
    file.open();
    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});

    QByteArray read;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t byte = 0;
        file.readRecord(byte);
        QCOMPARE(ioOutcome(), Outcome {});
        read.append(static_cast<char>(byte));
    }
    QCOMPARE(read, QByteArray("abc"));
    // After a read the write lands on the next byte.
    file.writeRecord('Z');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("abcZ"));

    file.seek(0);
    file.writeRecord('X');
    file.writeRecord('Y');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("XYcZ"));
    // After a write the read takes the next byte.
    std::uint8_t byte = 0;
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'c'});
}

// At the length nothing is read and a write appends; past it nothing is read either.
void TestDataFile::seekToTheLength()
{
    DataFile file;
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    file.seek(3);
    QCOMPARE(ioOutcome(), Outcome {});

    std::uint8_t byte = 0;
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), (Outcome {100, "Read beyond end of file"}));
    file.seek(10);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), (Outcome {100, "Read beyond end of file"}));

    file.seek(3);
    file.writeRecord('d');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {4});
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("abcd"));
}

void TestDataFile::writePastTheEnd()
{
    DataFile file;
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    file.seek(13);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Z');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {14});
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("abc") + QByteArray(10, '\0') + "Z");

    std::uint8_t byte = 0xFF;
    file.seek(12);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {0});
}

void TestDataFile::offsetsBeyond4GiB()
{
    const NativeFileName name = m_folder->create("sparse.bin", "abcdefgh");
    // Cut to 32 bits this offset would be 5, inside the file.
    const std::int64_t offset = 4 * GiB + 5;

    DataFile file;
    file.bind(name);
    file.open();
    file.seek(offset);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), offset + 1);

    std::uint8_t byte = 0;
    file.seek(offset);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'Q'});
    file.seek(5);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'f'});

    QFile other(m_folder->filePath("sparse.bin"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QVERIFY(other.seek(offset));
    QCOMPARE(other.read(1), QByteArray("Q"));
}

// No byte of a file lies past 2^63 - 2, the last of the largest file the system allows; the
// offsets from 2^63 up are those that a signed 64-bit distance would read as negative.
void TestDataFile::seekPastTheLargestOffset_data()
{
    QTest::addColumn<quint64>("record");
    QTest::newRow("2^63 - 1") << quint64 {0x7FFF'FFFF'FFFF'FFFF};
    QTest::newRow("2^63") << quint64 {0x8000'0000'0000'0000};
    QTest::newRow("2^64 - 1, a distance of -1") << std::numeric_limits<quint64>::max();
}

void TestDataFile::seekPastTheLargestOffset()
{
    QFETCH(quint64, record);

    DataFile file;
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.seek(record);
    QCOMPARE(ioOutcome(), (Outcome {131, "I/O error 131"}));

    // The position stays where it was.
    std::uint8_t byte = 0;
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'b'});
}

void TestDataFile::ioCheckTakesThePendingCode()
{
    QCOMPARE(pendingIoCode(), 0);
    QCOMPARE(ioOutcome(), Outcome {});

    DataFile file;
    file.seek(0);
    QCOMPARE(pendingIoCode(), 103);
    try {
        ioCheck();
        QFAIL("the I/O check raised nothing");
    } catch (const Exception &error) {
        const auto *ioError = dynamic_cast<const EInOutError *>(&error);
        QVERIFY(ioError);
        QCOMPARE(ioError->ErrorCode, 103);
        // cppcheck-suppress literalWithCharPtrCompare ; QCOMPARE compares C strings' characters
        QCOMPARE(error.what(), "I/O error 103");
    }
    QCOMPARE(pendingIoCode(), 0);
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::messageTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("106") << 106 << "Invalid numeric input";
    QTest::newRow("103 has no text of its own") << 103 << "I/O error 103";
    QTest::newRow("112 is not Disk full") << 112 << "I/O error 112";
    QTest::newRow("unknown") << 999 << "I/O error 999";
    QTest::newRow("negative") << -7 << "I/O error -7";
    QTest::newRow("lowest") << std::numeric_limits<int>::min() << "I/O error -2147483648";
}

void TestDataFile::messageTable()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(QString::fromStdString(ioErrorMessage(code)), message);
}

void TestDataFile::pendingCodeBelongsToItsThread()
{
    DataFile file;
    file.seek(0);
    QCOMPARE(pendingIoCode(), 103);

    std::int32_t seenByOther = -1;
    std::int32_t leftByOther = -1;
    std::thread other([&] {
        seenByOther = pendingIoCode();
        DataFile own;
        own.writeRecord(0);
        leftByOther = pendingIoCode();
    });
    other.join();

    QCOMPARE(seenByOther, 0);
    QCOMPARE(leftByOther, 5);
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
}

void TestDataFile::flush_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("flushed") << 0 << Outcome {};
    for (const testing::FlushFault &fault : testing::flushFaults())
        QTest::newRow(fault.name) << fault.error << fault.outcome;
}

// A flush after a written byte: one call, its failure the pending code, reported once.
void TestDataFile::flush()
{
    QFETCH(int, error);
    QFETCH(Outcome, outcome);
    DataFile file;
    testing::answerFlushesWith(file, error);
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    file.seek(1);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(testing::flushCalls(), 0);

    file.flush();
    QCOMPARE(ioOutcome(), outcome);
    QCOMPARE(testing::flushCalls(), 1);
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("aQc"));
    // The system has answered for that byte: a second flush has nothing to ask about.
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(testing::flushCalls(), 1);

    // The next written byte is flushed again, and its failure reported again.
    file.seek(2);
    file.writeRecord('R');
    QCOMPARE(ioOutcome(), Outcome {});
    file.flush();
    QCOMPARE(ioOutcome(), outcome);
    QCOMPARE(testing::flushCalls(), 2);
}

// No flush is asked for while no byte was written: without an open file, after the Open, after
// a read, after a bind that forgets a written byte of the former file.
void TestDataFile::noFlushWithNothingWritten()
{
    DataFile file;
    testing::answerFlushesWith(file, testing::flushFaults().front().error);
    file.flush();
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});

    std::uint8_t byte = 0;
    file.seek(0);
    file.readRecord(byte);
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});

    file.seek(0);
    file.writeRecord('Q');
    file.bind(m_folder->create("other.bin", "xyz"));
    file.open();
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(testing::flushCalls(), 0);
}

// A second Open of the same file, by this program or another, succeeds and sees the first one's
// writes.
void TestDataFile::twoOpensOfTheSameFile()
{
    const NativeFileName name = m_folder->create("data.bin", "abc");
    DataFile first;
    first.bind(name);
    first.open();
    QCOMPARE(ioOutcome(), Outcome {});
    DataFile second;
    second.bind(name);
    second.open();
    QCOMPARE(ioOutcome(), Outcome {});

    first.seek(1);
    first.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    std::uint8_t byte = 0;
    second.seek(1);
    second.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'Q'});
}

void TestDataFile::writesReachTheFileAtOnce()
{
    DataFile file;
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    file.seek(1);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("aQc"));
}

// Binding another file closes the former one's handle: nothing holds it any longer, so that it
// may be deleted even where an open file may not be (Windows).
void TestDataFile::bindClosesTheFormerFile()
{
    const NativeFileName first = m_folder->create("first.bin", "abc");
    const NativeFileName second = m_folder->create("second.bin", "xyz");
    const auto handles = testing::openHandleCount();

    DataFile file;
    file.bind(first);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(testing::openHandleCount(), testing::beyond(handles, 1));

    file.bind(second);
    QCOMPARE(pendingIoCode(), 0);
    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(file.name(), second);
    QCOMPARE(testing::openHandleCount(), handles);
    file.seek(0);
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
    QVERIFY(QFile::remove(m_folder->filePath("first.bin")));
}

void TestDataFile::destructorClosesTheFile()
{
    const NativeFileName name = m_folder->create("data.bin", "abc");
    const auto handles = testing::openHandleCount();
    {
        DataFile file;
        file.bind(name);
        file.open();
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(testing::openHandleCount(), testing::beyond(handles, 1));
    }
    QCOMPARE(testing::openHandleCount(), handles);
    // Nothing holds it any longer: on Windows, where the open file may not be deleted, it may.
    QVERIFY(QFile::remove(m_folder->filePath("data.bin")));
}

int main(int argc, char *argv[])
{
    testing::runDataFileChildJobIfAsked(argc, argv);
    QCoreApplication application(argc, argv);
    TestDataFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
