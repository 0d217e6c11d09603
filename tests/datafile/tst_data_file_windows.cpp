// The file layer of the Windows program: what CreateFileW and the record calls leave as the
// pending code, as the system gives it. Runs as a Windows program (under Wine on Linux).

#include "datafile/data_file.hpp"
#include "io_outcome.hpp"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <string>
#include <tuple>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

using namespace tesmira;
using testing::ioOutcome;
using testing::Outcome;

namespace {

Outcome raised(std::int32_t code)
{
    return {code, QString::fromStdString(ioErrorMessage(code))};
}

// The files an Open can fail on.
enum class Fixture {
    MissingFile,
    MissingFolder,
    Folder,
    ReadOnlyFile,
    HeldWithoutWriteSharing,
    WildcardInName,
    NulInName,
    NamedPipe,
    NulDevice,
};

// A handle of this process that another open has to share the file with.
class HeldFile
{
public:
    HeldFile(const QString &path, DWORD share)
        : m_handle(::CreateFileW(path.toStdWString().c_str(), GENERIC_READ, share, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    { }
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    [[nodiscard]] bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// Wine's ntdll has an export of its own that Windows' lacks.
bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The flush as the tests replace it: fails with `g_flushError` (the system's own flush when it
// is ERROR_SUCCESS), and counts its calls.
DWORD g_flushError = ERROR_SUCCESS;
int g_flushCalls = 0;

bool flushAnswering(void *handle)
{
    ++g_flushCalls;
    if (g_flushError == ERROR_SUCCESS)
        return ::FlushFileBuffers(handle) != FALSE;
    ::SetLastError(g_flushError);
    return false;
}

// A data file whose flush is flushAnswering, answering `error`.
void answerFlushesWith(DataFile &data, DWORD error)
{
    g_flushError = error;
    g_flushCalls = 0;
    SystemCalls calls = SystemCalls::win32();
    calls.flushFileBuffers = &flushAnswering;
    data.setSystemCalls(calls);
}

using Access = DataFile::Access;

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(Access)

class TestDataFileWindows : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // A file of the temporary folder with these bytes; its path in Windows spelling.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return QDir::toNativeSeparators(path);
    }

    // A DataFile bound to `path` and opened, the open checked.
    void openAt(DataFile &data, const QString &path)
    {
        data.bind(path.toStdWString());
        data.open();
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(data.state(), DataFile::State::Open);
    }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void openFails_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<Access>("access");
        QTest::addColumn<Outcome>("outcome");
        const std::array<std::tuple<const char *, Fixture, std::int32_t>, 9> failures {{
            {"missing file", Fixture::MissingFile, 2},
            {"missing folder", Fixture::MissingFolder, 3},
            {"a folder's name", Fixture::Folder, 5},
            {"read-only file", Fixture::ReadOnlyFile, 5},
            {"held without write sharing", Fixture::HeldWithoutWriteSharing, 32},
            {"wildcard in the name", Fixture::WildcardInName, 123},
            {"NUL in the name", Fixture::NulInName, 123},
            // Objects without positions are refused, as a FIFO is on Linux.
            {"named pipe", Fixture::NamedPipe, 1},
            {"the NUL device", Fixture::NulDevice, 1},
        }};
        for (const auto &[name, fixture, code] : failures) {
            QTest::newRow(name) << fixture << Access::ReadWrite << raised(code);
            // Opened for reading only, the file that refuses only writing opens.
            if (fixture != Fixture::ReadOnlyFile && fixture != Fixture::HeldWithoutWriteSharing)
                QTest::addRow("%s, for reading only", name)
                    << fixture << Access::ReadOnly << raised(code);
        }
    }

    void openFails()
    {
        QFETCH(Fixture, fixture);
        QFETCH(Access, access);
        QFETCH(Outcome, outcome);
        std::wstring name;
        std::unique_ptr<HeldFile> held;
        HANDLE pipe = INVALID_HANDLE_VALUE;
        const auto closePipe = qScopeGuard([&pipe] {
            if (pipe != INVALID_HANDLE_VALUE)
                ::CloseHandle(pipe);
        });
        switch (fixture) {
        case Fixture::MissingFile:
            name = QDir::toNativeSeparators(m_folder.filePath("missing.bin")).toStdWString();
            break;
        case Fixture::MissingFolder:
            name = QDir::toNativeSeparators(m_folder.filePath("missing\\file.bin")).toStdWString();
            break;
        case Fixture::Folder:
            name = QDir::toNativeSeparators(m_folder.path()).toStdWString();
            break;
        case Fixture::ReadOnlyFile: {
            const QString path = file("read-only.bin", "abc");
            QVERIFY(::SetFileAttributesW(path.toStdWString().c_str(), FILE_ATTRIBUTE_READONLY));
            name = path.toStdWString();
            break;
        }
        case Fixture::HeldWithoutWriteSharing: {
            const QString path = file("held.bin", "abc");
            held = std::make_unique<HeldFile>(path, FILE_SHARE_READ);
            QVERIFY(held->isOpen());
            name = path.toStdWString();
            break;
        }
        case Fixture::WildcardInName:
            name = QDir::toNativeSeparators(m_folder.filePath("what?.bin")).toStdWString();
            break;
        case Fixture::NulInName:
            name = file("before-nul.bin", "abc").toStdWString();
            name.insert(name.size() - 4, 1, L'\0');
            break;
        case Fixture::NamedPipe:
            name = L"\\\\.\\pipe\\tesmira-test-" + std::to_wstring(::GetCurrentProcessId());
            pipe = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 16, 16,
                                      0, nullptr);
            QVERIFY(pipe != INVALID_HANDLE_VALUE);
            break;
        case Fixture::NulDevice:
            name = L"NUL";
            break;
        }
        DataFile data;
        data.bind(name);
        data.open(access);
        QCOMPARE(ioOutcome(), outcome);
        QCOMPARE(data.state(), DataFile::State::Closed);
        // A failed open leaves no file: every operation then finds none.
        (void)data.size();
        QCOMPARE(ioOutcome(), raised(103));
    }

    void openForReadingOnly_data()
    {
        QTest::addColumn<bool>("readOnlyAttribute");
        QTest::addColumn<bool>("heldSharingOnlyReading");
        QTest::newRow("a writable file") << false << false;
        QTest::newRow("a read-only file") << true << false;
        QTest::newRow("held by another program that shares only reading") << false << true;
    }

    // Opened for reading only, a file that refuses writing shows its bytes; each write is refused
    // with 5 and writes nothing.
    void openForReadingOnly()
    {
        QFETCH(bool, readOnlyAttribute);
        QFETCH(bool, heldSharingOnlyReading);
        const QString path = file("viewed.bin", "abc");
        std::unique_ptr<HeldFile> held;
        if (readOnlyAttribute)
            QVERIFY(::SetFileAttributesW(path.toStdWString().c_str(), FILE_ATTRIBUTE_READONLY));
        const auto writable = qScopeGuard(
            [&path] { ::SetFileAttributesW(path.toStdWString().c_str(), FILE_ATTRIBUTE_NORMAL); });
        if (heldSharingOnlyReading) {
            held = std::make_unique<HeldFile>(path, FILE_SHARE_READ);
            QVERIFY(held->isOpen());
        }

        DataFile data;
        data.bind(path.toStdWString());
        data.open(Access::ReadOnly);
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(data.state(), DataFile::State::Open);
        QCOMPARE(data.size(), 3);
        data.seek(1);
        std::uint8_t byte = 0;
        data.readRecord(byte);
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(byte, std::uint8_t {'b'});
        data.seek(1);
        data.writeRecord('Q');
        QCOMPARE(ioOutcome(), raised(5));
        held.reset();
        QCOMPARE(fileBytes(path), QByteArray("abc"));
    }

    // Open for reading only, the file is only looked at: another program may delete it, which
    // the Open for writing does not let it do.
    void deletedWhileOpenForReadingOnly()
    {
        const QString path = file("deleted.bin", "abc");
        DataFile data;
        openAt(data, path);
        QVERIFY(!::DeleteFileW(path.toStdWString().c_str()));
        QCOMPARE(::GetLastError(), DWORD {ERROR_SHARING_VIOLATION});

        data.bind(path.toStdWString());
        data.open(Access::ReadOnly);
        QCOMPARE(ioOutcome(), Outcome {});
        QVERIFY(::DeleteFileW(path.toStdWString().c_str()));
    }

    // The access is the last Open's: bound again and opened for writing, the file takes writes.
    void eachOpenTakesItsOwnAccess()
    {
        const QString path = file("reopened.bin", "abc");
        DataFile data;
        data.bind(path.toStdWString());
        data.open(Access::ReadOnly);
        QCOMPARE(ioOutcome(), Outcome {});
        openAt(data, path);
        data.seek(0);
        data.writeRecord('Q');
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(fileBytes(path), QByteArray("Qbc"));
    }

    // What each operation leaves while no file is open: 103, and 5 for a write.
    void withoutOpenFile()
    {
        DataFile data;
        (void)data.size();
        QCOMPARE(ioOutcome(), raised(103));
        data.seek(0);
        QCOMPARE(ioOutcome(), raised(103));
        std::uint8_t byte = 0;
        data.readRecord(byte);
        QCOMPARE(ioOutcome(), raised(103));
        data.writeRecord(0x41);
        QCOMPARE(ioOutcome(), raised(5));
        data.open();
        QCOMPARE(ioOutcome(), raised(103));
    }

    void readsAndWritesRecords()
    {
        const QString path = file("records.bin", "abcd");
        DataFile data;
        openAt(data, path);
        QCOMPARE(data.size(), 4);
        QCOMPARE(ioOutcome(), Outcome {});
        data.seek(2);
        std::uint8_t byte = 0;
        data.readRecord(byte);
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(byte, std::uint8_t {'c'});
        // The position moved on by one: the write lands on the next byte.
        data.writeRecord('X');
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(fileBytes(path), QByteArray("abcX"));
        // At the end nothing is read: 100.
        data.readRecord(byte);
        QCOMPARE(ioOutcome(), raised(100));
        data.seek(10);
        data.readRecord(byte);
        QCOMPARE(ioOutcome(), raised(100));
    }

    void writePastTheEndGrowsTheFileWithZeros()
    {
        const QString path = file("grows.bin", "ab");
        DataFile data;
        openAt(data, path);
        data.seek(5);
        QCOMPARE(ioOutcome(), Outcome {});
        data.writeRecord('Z');
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(fileBytes(path), QByteArray("ab\0\0\0Z", 6));
        QCOMPARE(data.size(), 6);
        QCOMPARE(ioOutcome(), Outcome {});
    }

    void negativeOffsetIsTheSystemsToRefuse()
    {
        DataFile data;
        openAt(data, file("negative.bin", "ab"));
        data.seek(-1);
        QCOMPARE(ioOutcome(), raised(131));
        data.seek(1);
        std::uint8_t byte = 0;
        data.readRecord(byte);
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(byte, std::uint8_t {'b'});
    }

    // The Open shares reading and writing, so a second Open of the same file, by this program or
    // another, succeeds and sees the first one's writes.
    void secondOpenOfTheSameFile()
    {
        const QString path = file("twice.bin", "abc");
        DataFile first;
        DataFile second;
        openAt(first, path);
        openAt(second, path);
        first.seek(1);
        first.writeRecord('Q');
        QCOMPARE(ioOutcome(), Outcome {});
        second.seek(1);
        std::uint8_t byte = 0;
        second.readRecord(byte);
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(byte, std::uint8_t {'Q'});
        // A handle that shares reading and writing is let in beside the program's own.
        HeldFile reader(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        QVERIFY(reader.isOpen());
    }

    // The dialog gives any name in UTF-16: Cyrillic and characters outside code page 1251 open.
    void unicodeNames()
    {
        const QString path = file(QStringLiteral("проба ✓.bin"), "xyz");
        DataFile data;
        openAt(data, path);
        QCOMPARE(data.size(), 3);
        QCOMPARE(ioOutcome(), Outcome {});
    }

    // A name of 260 characters or more goes to the system as given, without the "\\?\" prefix:
    // Windows refuses it to a program that has not opted into long paths, Wine opens it.
    void longNameAsGiven()
    {
        const QString folder = m_folder.filePath(QString(120, u'a') + u'/' + QString(120, u'b'));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir::toNativeSeparators(folder + QStringLiteral("/long.bin"));
        QVERIFY(path.size() >= 260);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        DataFile data;
        data.bind(path.toStdWString());
        data.open();
        const Outcome outcome = ioOutcome();
        if (underWine())
            QCOMPARE(outcome, Outcome {});
        else
            QVERIFY2(outcome.code == 3 || outcome.code == 206, toString(outcome));
    }

    void flush_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("flushed") << int {ERROR_SUCCESS} << Outcome {};
        QTest::newRow("a device fault") << int {ERROR_IO_DEVICE} << raised(1117);
        QTest::newRow("disk full") << int {ERROR_DISK_FULL} << raised(112);
        QTest::newRow("quota used up") << int {ERROR_NOT_ENOUGH_QUOTA} << raised(1816);
        QTest::newRow("the medium write-protected since")
            << int {ERROR_WRITE_PROTECT} << raised(19);
        // Nothing to flush: a driver or file system without a flush, a console.
        QTest::newRow("no flush here (ERROR_INVALID_FUNCTION)")
            << int {ERROR_INVALID_FUNCTION} << Outcome {};
        QTest::newRow("no flush here (ERROR_NOT_SUPPORTED)")
            << int {ERROR_NOT_SUPPORTED} << Outcome {};
        QTest::newRow("a console (ERROR_INVALID_HANDLE)")
            << int {ERROR_INVALID_HANDLE} << Outcome {};
    }

    // A flush after a written byte: one call, its failure the pending code, reported once.
    void flush()
    {
        QFETCH(int, error);
        QFETCH(Outcome, outcome);
        const QString path = file("flush.bin", "abc");
        DataFile data;
        answerFlushesWith(data, DWORD(error));
        openAt(data, path);
        data.seek(1);
        data.writeRecord('Q');
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(g_flushCalls, 0);

        data.flush();
        QCOMPARE(ioOutcome(), outcome);
        QCOMPARE(g_flushCalls, 1);
        QCOMPARE(fileBytes(path), QByteArray("aQc"));
        data.flush();
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(g_flushCalls, 1);
    }

    // No flush is asked for while no byte was written: after the Open, after a read, after a
    // bind that forgets a written byte of the former file; without an open file, 103.
    void noFlushWithNothingWritten()
    {
        DataFile data;
        answerFlushesWith(data, ERROR_IO_DEVICE);
        data.flush();
        QCOMPARE(ioOutcome(), raised(103));
        openAt(data, file("nothing.bin", "abc"));
        data.flush();
        QCOMPARE(ioOutcome(), Outcome {});
        std::uint8_t byte = 0;
        data.seek(0);
        data.readRecord(byte);
        data.flush();
        QCOMPARE(ioOutcome(), Outcome {});
        data.writeRecord('Q');
        openAt(data, file("other.bin", "xyz"));
        data.flush();
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(g_flushCalls, 0);
    }

    // Binding another file closes the former one's handle: nothing holds it any longer.
    void bindReleasesTheFormerFile()
    {
        const QString path = file("released.bin", "abc");
        DataFile data;
        openAt(data, path);
        data.bind(QDir::toNativeSeparators(m_folder.filePath("other.bin")).toStdWString());
        QVERIFY(::DeleteFileW(path.toStdWString().c_str()));
    }
};

QTEST_GUILESS_MAIN(TestDataFileWindows)
#include "tst_data_file_windows.moc"
