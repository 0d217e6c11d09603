#include "child_job.hpp"
#include "special_files.hpp"
#include "started_in.hpp"

#include "datafile/data_file.hpp"
#include "datafile/errno_codes.hpp"
#include "datafile/file_size_signal.hpp"
#include "datafile/start_folder.hpp"
#include "io_outcome.hpp"
#include "read_only_mount.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tesmira;
using testing::ioOutcome;
using testing::Outcome;
using testing::ReadOnlyMount;

namespace {

using ReadCall = ssize_t (*)(int, void *, size_t);
using WriteCall = ssize_t (*)(int, const void *, size_t);

constexpr std::int64_t GiB = std::int64_t {1} << 30;

// The files an Open can fail on.
enum class Fixture {
    MissingFile,
    MissingFolder,
    FileAsFolder,
    Folder,
    ReadOnlyFile,
    NulInName,
    NameTooLong,
    Fifo,
    Socket,
    SymlinkLoop,
};

// How the data file came to be without an open file.
enum class Situation { Unbound, FailedOpen, FailedReopen };

enum class Operation { Seek, Size, Read, Write, Flush };

std::string encoded(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The handles this process holds, the one that lists them included.
std::ptrdiff_t openHandleCount()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

ssize_t readDeviceFault(int /*fd*/, void * /*buffer*/, size_t /*count*/)
{
    errno = EIO;
    return -1;
}

ssize_t readNonBlockingEmpty(int /*fd*/, void * /*buffer*/, size_t /*count*/)
{
    errno = EAGAIN;
    return -1;
}

ssize_t writeNothing(int /*fd*/, const void * /*buffer*/, size_t /*count*/)
{
    return 0;
}

ssize_t writeDiskFull(int /*fd*/, const void * /*buffer*/, size_t /*count*/)
{
    errno = ENOSPC;
    return -1;
}

ssize_t writeOverQuota(int /*fd*/, const void * /*buffer*/, size_t /*count*/)
{
    errno = EDQUOT;
    return -1;
}

// The write calls made through countedWrite.
int g_writeCalls = 0;

ssize_t countedWrite(int fd, const void *buffer, size_t count)
{
    ++g_writeCalls;
    return ::write(fd, buffer, count);
}

int interruptionsLeft = 0;

ssize_t readInterrupted(int fd, void *buffer, size_t count)
{
    if (interruptionsLeft > 0) {
        --interruptionsLeft;
        errno = EINTR;
        return -1;
    }
    return ::read(fd, buffer, count);
}

ssize_t writeInterrupted(int fd, const void *buffer, size_t count)
{
    if (interruptionsLeft > 0) {
        --interruptionsLeft;
        errno = EINTR;
        return -1;
    }
    return ::write(fd, buffer, count);
}

// The flush as the tests replace it: fails with `flushError` (the system's own flush when 0),
// after `interruptionsLeft` interruptions, and counts its calls.
int flushError = 0;
int flushCalls = 0;

int fdatasyncAnswering(int fd)
{
    ++flushCalls;
    if (interruptionsLeft > 0) {
        --interruptionsLeft;
        errno = EINTR;
        return -1;
    }
    if (flushError == 0)
        return ::fdatasync(fd);
    errno = flushError;
    return -1;
}

// The system's calls with the flush replaced by fdatasyncAnswering, answering `error`.
SystemCalls callsWithFlushAnswering(int error)
{
    flushError = error;
    flushCalls = 0;
    interruptionsLeft = 0;
    SystemCalls calls = SystemCalls::posix();
    calls.fdatasync = &fdatasyncAnswering;
    return calls;
}

// A file that, when set, is renamed over the name about to be opened for writing, as another
// program could do between Open's look at the name and its open.
std::string g_replacementOnOpen;

// The system's open on a machine without /proc: the link of a handle there cannot be opened.
int openLackingProc(int folder, const char *path, int flags)
{
    if (std::string_view(path).starts_with("/proc/")) {
        errno = ENOENT;
        return -1;
    }
    if ((flags & O_PATH) == 0 && !g_replacementOnOpen.empty()) {
        if (::rename(g_replacementOnOpen.c_str(), path) != 0)
            qFatal("rename: %s", std::strerror(errno));
        g_replacementOnOpen.clear();
    }
    return ::openat(folder, path, flags);
}

// What another program does to the name of the open file data.bin in the folder dir.
enum class NameChange {
    None,
    RenamedAway,
    Replaced,
    FolderRenamed,
    UnlinkedWithHardLinkKept,
    SymbolicLinkRetargeted,
};

// How a loop device is made read-only, if at all.
enum class LoopSetting { ReadWrite, AttachedReadOnly, SetReadOnly };

using Access = DataFile::Access;

// A loop device over a file, attached with losetup and detached when it goes.
class LoopDevice
{
public:
    LoopDevice(const QString &file, bool readOnly)
    {
        QStringList arguments {QStringLiteral("--find"), QStringLiteral("--show")};
        if (readOnly)
            arguments << QStringLiteral("--read-only");
        QString output;
        if (run(QStringLiteral("losetup"), arguments << file, output))
            device = output.trimmed();
        else
            error = output.trimmed();
    }
    LoopDevice(const LoopDevice &) = delete;
    LoopDevice &operator=(const LoopDevice &) = delete;
    ~LoopDevice()
    {
        if (device.isEmpty())
            return;
        // The flag that blockdev --setro sets stays on the device after it is detached; cleared,
        // so that whoever attaches it next gets a writable device.
        QString output;
        if (!run(QStringLiteral("blockdev"), {"--setrw", device}, output))
            qWarning("blockdev --setrw %s: %s", qPrintable(device), qPrintable(output));
        if (!run(QStringLiteral("losetup"), {"--detach", device}, output))
            qWarning("losetup --detach %s: %s", qPrintable(device), qPrintable(output));
    }

    // Runs a command; true when it ends with 0. `output` gets its output, or why it failed.
    static bool run(const QString &program, const QStringList &arguments, QString &output)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(10000);
        output = finished ? QString::fromLocal8Bit(process.readAll()) : process.errorString();
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString device; // empty when it could not be attached
    QString error;
};

// The jobs of the child processes, run by this program started again (see child_job.hpp). Each
// exits with the pending I/O code it ends with, or with 200 and up when its set-up failed.

constexpr const char *openWithEveryHandleTakenJob = "open-with-every-handle-taken";

// Under a limit of 16 handles, takes every handle left and then opens the file named by the one
// argument through the data file.
int openWithEveryHandleTaken(const std::vector<std::string> &arguments)
{
    const rlimit limit {16, 16};
    if (arguments.size() != 1 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 200;
    int opened = 0;
    while (opened < 64 && ::open("/dev/null", O_RDONLY | O_CLOEXEC) != -1)
        ++opened;
    if (errno != EMFILE)
        return 201;
    DataFile file;
    file.bind(arguments[0]);
    file.open();
    if (file.state() != DataFile::State::Closed)
        return 202;
    return pendingIoCode();
}

constexpr const char *writePastTheFileSizeLimitJob = "write-past-the-file-size-limit";

// Under a file-size limit of 16 bytes (ulimit -f), with SIGXFSZ's default action as the parent
// leaves it, writes the 16th and then the 17th byte of the 16-byte file named by the first
// argument: "plain" the 17th alone with a system call, otherwise both through the data file.
int writePastTheFileSizeLimit(const std::vector<std::string> &arguments)
{
    const rlimit limit {16, 16};
    if (arguments.size() != 2 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 200;
    const std::string &name = arguments[0];
    if (arguments[1] == "plain") {
        const int handle = ::open(name.c_str(), O_WRONLY | O_APPEND);
        return ::write(handle, "z", 1) == -1 ? 201 : 202;
    }
    // The program sets this up when it starts; the data file relies on it.
    keepFileSizeLimitFromKilling();
    DataFile file;
    file.bind(name);
    file.open();
    file.seek(15);
    file.writeRecord('y');
    if (pendingIoCode() != 0)
        return 203;
    file.seek(16);
    file.writeRecord('z');
    return pendingIoCode();
}

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(NameChange)
Q_DECLARE_METATYPE(LoopSetting)
Q_DECLARE_METATYPE(Access)
Q_DECLARE_METATYPE(Situation)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(ReadCall)
Q_DECLARE_METATYPE(WriteCall)

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFailure_data();
    void openFailure();
    void openNeverCreatesOrTruncates();
    void openRunningExecutable();
    void openWithTooManyFilesOpen();
    void openOnlyDirectlyAfterBind();
    void fifoWithAWaitingWriter_data();
    void fifoWithAWaitingWriter();
    void relativeNames_data();
    void relativeNames();
    void nameBytesReachTheSystem();
    void openWithoutProc_data();
    void openWithoutProc();
    void blockDevice_data();
    void blockDevice();
    void openForReadingOnly_data();
    void openForReadingOnly();
    void readOnlyMount();
    void eachOpenTakesItsOwnAccess();

    void size_data();
    void size();
    void sizeOfSparseFileBeyond2GiB();

    void operationsWithoutOpenFile_data();
    void operationsWithoutOpenFile();

    void recordsAdvanceThePosition();
    void seekToTheLength();
    void writePastTheEnd();
    void offsetsBeyond4GiB();
    void seekPastTheLargestOffset_data();
    void seekPastTheLargestOffset();

    void ioCheckTakesThePendingCode();
    void messageTable_data();
    void messageTable();
    void pendingCodeBelongsToItsThread();
    void errnoTranslation_data();
    void errnoTranslation();

    void writeToDeletedFile();
    void writeAfterTheNameChanged_data();
    void writeAfterTheNameChanged();
    void writePastTheFileSizeLimit();
    void writeToFullDevice();
    void failingRead_data();
    void failingRead();
    void failingWrite_data();
    void failingWrite();
    void interruptedCallsAreRetried();
    void flush_data();
    void flush();
    void noFlushWithNothingWritten();
    void flushOfACharacterDevice();

    void twoOpensOfTheSameFile();
    void writesReachTheFileAtOnce();
    void bindClosesTheFormerFile();
    void destructorClosesTheFile();

    // Ends the slots, so that Qt Test runs no function below as a test.
private: // NOLINT(readability-redundant-access-specifiers): `private slots:` above reads as one
    // The path of `name` in the test's own folder, in the file system's encoding.
    std::string path(const QString &name) const;
    // Creates `name` in the test's folder holding `bytes`; returns its path.
    std::string createFile(const QString &name, const QByteArray &bytes) const;
    // The bytes on disk, read through a handle of their own.
    QByteArray fileBytes(const QString &name) const;
    // Makes what `fixture` describes and returns the name to open.
    std::string prepare(Fixture fixture) const;
    // Opens `name` for reading only and checks it as a viewer uses it: its size, its first bytes
    // `head`, and a write refused with 5 before any write call is made.
    void checkOpenForReadingOnly(const std::string &name, std::int64_t size,
                                 const QByteArray &head) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDataFile::initTestCase()
{
    // As start-up does, so that no test counts the start folder's descriptor as one it left open.
    keepStartFolder();
}

void TestDataFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDataFile::cleanup()
{
    // A test that failed half-way must not hand its pending code to the next one.
    try {
        ioCheck();
    } catch (const EInOutError &) { // NOLINT(bugprone-empty-catch): the check cleared the code
    }
    m_dir.reset();
}

std::string TestDataFile::path(const QString &name) const
{
    return encoded(m_dir->filePath(name));
}

std::string TestDataFile::createFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot create %s", qPrintable(file.fileName()));
    return encoded(file.fileName());
}

QByteArray TestDataFile::fileBytes(const QString &name) const
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

std::string TestDataFile::prepare(Fixture fixture) const
{
    switch (fixture) {
    case Fixture::MissingFile:
        return path("missing.bin");
    case Fixture::MissingFolder:
        return path("no-such-folder/file.bin");
    case Fixture::FileAsFolder:
        return createFile("plain.bin", "x") + "/file.bin";
    case Fixture::Folder:
        if (!QDir(m_dir->path()).mkdir("folder"))
            qFatal("cannot create a folder");
        return path("folder");
    case Fixture::ReadOnlyFile: {
        std::string name = createFile("read-only.bin", "abc");
        if (::chmod(name.c_str(), 0444) != 0)
            qFatal("chmod: %s", std::strerror(errno));
        return name;
    }
    case Fixture::NulInName:
        // The part before the NUL names a file that exists and could be opened.
        return createFile("prefix", "x") + std::string("\0.bin", 5);
    case Fixture::NameTooLong: {
        // Short parts, so only the length of the whole path is too much.
        std::string name = path("");
        while (name.size() <= PATH_MAX)
            name += "d/";
        return name + "file.bin";
    }
    case Fixture::Fifo: {
        std::string name = path("fifo");
        if (::mkfifo(name.c_str(), 0600) != 0)
            qFatal("mkfifo: %s", std::strerror(errno));
        return name;
    }
    case Fixture::Socket: {
        std::string name = path("socket");
        testing::makeSocketName(name);
        return name;
    }
    case Fixture::SymlinkLoop: {
        std::string name = path("loop");
        if (::symlink("loop", name.c_str()) != 0)
            qFatal("symlink: %s", std::strerror(errno));
        return name;
    }
    }
    return {};
}

void TestDataFile::openFailure_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<Access>("access");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    struct Failure
    {
        const char *name;
        Fixture fixture;
        int code;
        const char *message;
    };
    const std::array<Failure, 10> failures {{
        {"missing file in an existing folder", Fixture::MissingFile, 2, "File not found"},
        {"missing folder on the path", Fixture::MissingFolder, 3, "Invalid filename"},
        {"a file used as a folder", Fixture::FileAsFolder, 3, "Invalid filename"},
        {"a folder's name", Fixture::Folder, 5, "File access denied"},
        {"file without write bits, even for root", Fixture::ReadOnlyFile, 5, "File access denied"},
        {"NUL in the name", Fixture::NulInName, 123, "I/O error 123"},
        {"name longer than PATH_MAX", Fixture::NameTooLong, 206, "I/O error 206"},
        {"a FIFO without a writer", Fixture::Fifo, 1, "I/O error 1"},
        {"a socket's name", Fixture::Socket, 21, "I/O error 21"},
        {"symbolic link loop", Fixture::SymlinkLoop, 1921, "I/O error 1921"},
    }};
    for (const Failure &failure : failures) {
        QTest::newRow(failure.name)
            << failure.fixture << Access::ReadWrite << failure.code << failure.message;
        // Opened for reading only, only a file without write bits opens.
        if (failure.fixture != Fixture::ReadOnlyFile)
            QTest::addRow("%s, for reading only", failure.name)
                << failure.fixture << Access::ReadOnly << failure.code << failure.message;
    }
}

void TestDataFile::openFailure()
{
    QFETCH(Fixture, fixture);
    QFETCH(Access, access);
    QFETCH(int, code);
    QFETCH(QString, message);

    const std::string name = prepare(fixture);
    const auto handles = openHandleCount();
    DataFile file;
    file.bind(name);
    file.open(access);

    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(openHandleCount(), handles);
    QCOMPARE(ioOutcome(), (Outcome {code, message}));
}

void TestDataFile::openNeverCreatesOrTruncates()
{
    DataFile missing;
    missing.bind(path("absent.bin"));
    missing.open();
    QCOMPARE(ioOutcome(), (Outcome {2, "File not found"}));
    QVERIFY(!QFile::exists(m_dir->filePath("absent.bin")));

    DataFile kept;
    kept.bind(createFile("kept.bin", "abc"));
    kept.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(kept.state(), DataFile::State::Open);
    QCOMPARE(fileBytes("kept.bin"), QByteArray("abc"));
}

void TestDataFile::openRunningExecutable()
{
    const QString program = m_dir->filePath("sleep");
    QVERIFY(QFile::copy("/bin/sleep", program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess sleeper;
    sleeper.start(program, {"60"});
    QVERIFY(sleeper.waitForStarted());
    const auto stop = qScopeGuard([&sleeper] {
        sleeper.kill();
        sleeper.waitForFinished();
    });

    const int probe = ::open(encoded(program).c_str(), O_WRONLY | O_CLOEXEC);
    if (probe != -1) {
        ::close(probe);
        QSKIP("this kernel lets a running program's file be written");
    }

    DataFile file;
    file.bind(encoded(program));
    file.open();
    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(ioOutcome(), (Outcome {32, "I/O error 32"}));
}

void TestDataFile::openWithTooManyFilesOpen()
{
    const std::string name = createFile("data.bin", "abc");

    // The limit is lowered in a child, so this process keeps its handles.
    const int status = testing::runChildJob(openWithEveryHandleTakenJob, {name});
    QVERIFY2(WIFEXITED(status), testing::describeStatus(status).constData());
    QCOMPARE(WEXITSTATUS(status), 4);
    QCOMPARE(QString::fromStdString(ioErrorMessage(4)), QString("Too many open files"));
}

void TestDataFile::openOnlyDirectlyAfterBind()
{
    DataFile unbound;
    unbound.open();
    QCOMPARE(unbound.state(), DataFile::State::Unbound);
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));

    DataFile file;
    file.bind(createFile("data.bin", "abc"));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    file.open();
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
    // The handle that was open stays usable.
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(file.size(), std::int64_t {3});
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::fifoWithAWaitingWriter_data()
{
    QTest::addColumn<Access>("access");
    QTest::newRow("for reading and writing") << Access::ReadWrite;
    QTest::newRow("for reading only") << Access::ReadOnly;
}

// A program blocked in opening a FIFO for writing waits for a reader; the refused Open must not
// become one, or the program would write into a pipe that nobody reads.
void TestDataFile::fifoWithAWaitingWriter()
{
    QFETCH(Access, access);
    const std::string name = prepare(Fixture::Fifo);
    testing::FifoWriter writer(name);
    QVERIFY(QTest::qWaitFor([&writer] { return writer.waitsInOpen(); }));
    const auto handles = openHandleCount();

    DataFile file;
    file.bind(name);
    file.open(access);
    QCOMPARE(ioOutcome(), (Outcome {1, "I/O error 1"}));
    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(openHandleCount(), handles);
    QVERIFY(writer.waitsInOpen());

    // Its real reader still gets everything it writes.
    int exitCode = -1;
    QCOMPARE(writer.receive(exitCode), QByteArray(testing::FifoWriter::Message));
    QCOMPARE(exitCode, 0);
}

void TestDataFile::relativeNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("opened");
    QTest::newRow("in the start folder") << QByteArray("t.bin") << 0 << QByteArray("start");
    QTest::newRow("dot") << QByteArray("./t.bin") << 0 << QByteArray("start");
    QTest::newRow("up and down again") << QByteArray("../start/t.bin") << 0 << QByteArray("start");
    QTest::newRow("dot-dot after a symbolic link: where the link leads")
        << QByteArray("link/../t.bin") << 0 << QByteArray("real");
    QTest::newRow("a trailing slash after a file") << QByteArray("t.bin/") << 3 << QByteArray();
    QTest::newRow("dot-dot after a missing folder")
        << QByteArray("nothere/../t.bin") << 3 << QByteArray();
    QTest::newRow("a missing file") << QByteArray("missing.bin") << 2 << QByteArray();
    QTest::newRow("the start folder itself") << QByteArray(".") << 5 << QByteArray();
}

// A relative name means what the system makes of it in the folder the program started in,
// wherever the working folder is by then, at the Open and at the check before each write:
// ".", "..", symbolic links and a trailing "/" as the system reads them, never as text.
void TestDataFile::relativeNames()
{
    QFETCH(QByteArray, name);
    QFETCH(int, code);
    QFETCH(QByteArray, opened);
    QDir root(m_dir->path());
    QVERIFY(root.mkpath("start/real/sub"));
    QVERIFY(root.mkpath("elsewhere"));
    createFile("start/t.bin", "start");
    createFile("start/real/t.bin", "real");
    // The same name in the working folder, where relative names do not lead.
    createFile("elsewhere/t.bin", "elsewhere");
    QVERIFY(QFile::link("real/sub", m_dir->filePath("start/link")));
    const testing::StartedIn startedIn(m_dir->filePath("start"), m_dir->filePath("elsewhere"));

    DataFile file;
    file.bind(name.toStdString());
    file.open();
    QCOMPARE(ioOutcome().code, code);
    if (code != 0) {
        QCOMPARE(file.state(), DataFile::State::Closed);
        return;
    }
    file.seek(0);
    file.writeRecord('W');
    QCOMPARE(ioOutcome(), Outcome {});
    const QString written = opened == "real" ? "start/real/t.bin" : "start/t.bin";
    QCOMPARE(fileBytes(written), "W" + opened.mid(1));
    QCOMPARE(fileBytes("elsewhere/t.bin"), QByteArray("elsewhere"));
}

// A name reaches the system byte for byte: one that is not UTF-8 opens its own file, never the
// one whose name its text would spell, with U+FFFD in place of the byte.
void TestDataFile::nameBytesReachTheSystem()
{
    const std::string own = path("") + "\xFF.bin";
    createFile(QString::fromUtf8("\uFFFD.bin"), "spelt");
    const int handle = ::open(own.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(handle != -1);
    QCOMPARE(::write(handle, "own", 3), 3);
    ::close(handle);

    DataFile file;
    file.bind(own);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {3});
    file.seek(0);
    file.writeRecord('O');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(fileBytes(QString::fromUtf8("\uFFFD.bin")), QByteArray("spelt"));
    std::array<char, 4> written {};
    const int reader = ::open(own.c_str(), O_RDONLY | O_CLOEXEC);
    QCOMPARE(::read(reader, written.data(), written.size()), 3);
    ::close(reader);
    QCOMPARE(QByteArray(written.data(), 3), QByteArray("Own"));
}

void TestDataFile::openWithoutProc_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("code");
    QTest::newRow("a file, written") << Fixture::MissingFile << false << 0;
    QTest::newRow("a FIFO") << Fixture::Fifo << false << 1;
    QTest::newRow("a read-only file") << Fixture::ReadOnlyFile << false << 5;
    QTest::newRow("a file replaced between the look and the open")
        << Fixture::MissingFile << true << 2;
}

// Without /proc the name itself is opened, and only when it still leads to what Open looked at.
void TestDataFile::openWithoutProc()
{
    QFETCH(Fixture, fixture);
    QFETCH(bool, replaced);
    QFETCH(int, code);

    const std::string name
        = fixture == Fixture::MissingFile ? createFile("data.bin", "abc") : prepare(fixture);
    if (replaced)
        g_replacementOnOpen = createFile("other.bin", "xyz");
    const auto clear = qScopeGuard([] { g_replacementOnOpen.clear(); });
    const auto handles = openHandleCount();

    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.openat = openLackingProc;
    file.setSystemCalls(calls);
    file.bind(name);
    file.open();
    QCOMPARE(ioOutcome().code, code);
    if (code != 0) {
        QCOMPARE(file.state(), DataFile::State::Closed);
        QCOMPARE(openHandleCount(), handles);
        return;
    }
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(fileBytes("data.bin"), QByteArray("Qbc"));
}

void TestDataFile::blockDevice_data()
{
    QTest::addColumn<LoopSetting>("setting");
    QTest::addColumn<Access>("access");
    QTest::addColumn<int>("code");
    QTest::newRow("read-write") << LoopSetting::ReadWrite << Access::ReadWrite << 0;
    QTest::newRow("attached read-only (losetup -r)")
        << LoopSetting::AttachedReadOnly << Access::ReadWrite << 5;
    QTest::newRow("set read-only (blockdev --setro)")
        << LoopSetting::SetReadOnly << Access::ReadWrite << 5;
    QTest::newRow("attached read-only, opened for reading only")
        << LoopSetting::AttachedReadOnly << Access::ReadOnly << 0;
    QTest::newRow("set read-only, opened for reading only")
        << LoopSetting::SetReadOnly << Access::ReadOnly << 0;
}

// A read-only block device is a read-only medium: Open for writing refuses it, as it refuses a
// file on a read-only mount; opened for reading only it shows its bytes.
void TestDataFile::blockDevice()
{
    QFETCH(LoopSetting, setting);
    QFETCH(Access, access);
    QFETCH(int, code);

    const std::string backing = createFile("disk.img", QByteArray(65536, 'd'));
    LoopDevice loop(QString::fromStdString(backing), setting == LoopSetting::AttachedReadOnly);
    if (loop.device.isEmpty())
        QSKIP(qPrintable("losetup cannot attach a loop device here: " + loop.error));
    if (setting == LoopSetting::SetReadOnly) {
        QString output;
        QVERIFY2(LoopDevice::run(QStringLiteral("blockdev"), {"--setro", loop.device}, output),
                 qPrintable(output));
    }
    if (access == Access::ReadOnly) {
        checkOpenForReadingOnly(encoded(loop.device), 65536, QByteArray(16, 'd'));
        return;
    }
    const auto handles = openHandleCount();

    DataFile file;
    file.bind(encoded(loop.device));
    file.open();
    if (code != 0) {
        QCOMPARE(ioOutcome(), (Outcome {code, "File access denied"}));
        QCOMPARE(file.state(), DataFile::State::Closed);
        QCOMPARE(openHandleCount(), handles);
        return;
    }
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {65536});
    file.seek(1);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    std::uint8_t byte = 0;
    file.seek(1);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'Q'});
}

void TestDataFile::checkOpenForReadingOnly(const std::string &name, std::int64_t size,
                                           const QByteArray &head) const
{
    const auto handles = openHandleCount();
    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.write = countedWrite;
    file.setSystemCalls(calls);
    file.bind(name);
    file.open(Access::ReadOnly);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(openHandleCount(), handles + 1);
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

    g_writeCalls = 0;
    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), (Outcome {5, "File access denied"}));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.writeRecordChecked('Q'));
    QCOMPARE(g_writeCalls, 0);
}

void TestDataFile::openForReadingOnly_data()
{
    QTest::addColumn<bool>("writeBits");
    QTest::newRow("a file without write bits") << false;
    QTest::newRow("a writable file") << true;
}

// Opened for reading only, a file shows its bytes and refuses each write, writing nothing.
void TestDataFile::openForReadingOnly()
{
    QFETCH(bool, writeBits);
    const std::string name = createFile("data.bin", "abc");
    if (!writeBits)
        QCOMPARE(::chmod(name.c_str(), 0444), 0);

    checkOpenForReadingOnly(name, 3, "abc");
    QCOMPARE(fileBytes("data.bin"), QByteArray("abc"));
}

// A file on a read-only mount: Open for writing refuses it, Open for reading only shows it.
void TestDataFile::readOnlyMount()
{
    QVERIFY(QDir(m_dir->path()).mkdir("files"));
    QVERIFY(QDir(m_dir->path()).mkdir("mounted"));
    createFile("files/data.bin", "abc");
    const ReadOnlyMount mount(path("files"), path("mounted"));
    if (!mount.error.empty())
        QSKIP(mount.error.c_str());
    const std::string name = path("mounted/data.bin");

    DataFile writing;
    writing.bind(name);
    writing.open();
    QCOMPARE(ioOutcome(), (Outcome {5, "File access denied"}));
    QCOMPARE(writing.state(), DataFile::State::Closed);

    checkOpenForReadingOnly(name, 3, "abc");
    QCOMPARE(fileBytes("files/data.bin"), QByteArray("abc"));
}

// The access is the last Open's: a file opened for reading only, bound again and opened for
// writing, takes writes, and the other way round.
void TestDataFile::eachOpenTakesItsOwnAccess()
{
    const std::string name = createFile("data.bin", "abc");
    DataFile file;
    file.bind(name);
    file.open(Access::ReadOnly);
    file.bind(name);
    file.open();
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(fileBytes("data.bin"), QByteArray("Qbc"));

    file.bind(name);
    file.open(Access::ReadOnly);
    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('R');
    QCOMPARE(ioOutcome(), (Outcome {5, "File access denied"}));
    QCOMPARE(fileBytes("data.bin"), QByteArray("Qbc"));
}

void TestDataFile::size_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << QByteArray() << qint64 {0};
    QTest::newRow("one byte") << QByteArray("\xFF") << qint64 {1};
}

void TestDataFile::size()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);

    DataFile file;
    file.bind(createFile("data.bin", bytes));
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), size);
    QCOMPARE(ioOutcome(), Outcome {});
}

void TestDataFile::sizeOfSparseFileBeyond2GiB()
{
    const std::string name = createFile("sparse.bin", {});
    QVERIFY(QFile::resize(m_dir->filePath("sparse.bin"), 3 * GiB));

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
        file.bind(createFile("former.bin", "abc"));
        file.open();
        QCOMPARE(ioOutcome(), Outcome {});
    }
    if (situation != Situation::Unbound) {
        file.bind(path("missing.bin"));
        file.open();
        QCOMPARE(ioOutcome().code, 2);
        QCOMPARE(file.state(), DataFile::State::Closed);
        QCOMPARE(file.name(), path("missing.bin"));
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
        QCOMPARE(fileBytes("former.bin"), QByteArray("abc"));
}

void TestDataFile::recordsAdvanceThePosition()
{
    DataFile file;
    file.bind(createFile("data.bin", "abc"));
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

    file.seek(0);
    file.writeRecord('X');
    file.writeRecord('Y');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(fileBytes("data.bin"), QByteArray("XYc"));
}

void TestDataFile::seekToTheLength()
{
    DataFile file;
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.seek(3);
    QCOMPARE(ioOutcome(), Outcome {});

    std::uint8_t byte = 0;
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), (Outcome {100, "Read beyond end of file"}));

    file.seek(3);
    file.writeRecord('d');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {4});
    QCOMPARE(fileBytes("data.bin"), QByteArray("abcd"));
}

void TestDataFile::writePastTheEnd()
{
    DataFile file;
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.seek(13);
    file.writeRecord('Z');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {14});
    QCOMPARE(fileBytes("data.bin"), QByteArray("abc") + QByteArray(10, '\0') + "Z");

    std::uint8_t byte = 0xFF;
    file.seek(12);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {0});
}

void TestDataFile::offsetsBeyond4GiB()
{
    const std::string name = createFile("sparse.bin", "abcdefgh");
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

    const int other = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(other != -1);
    char onDisk = 0;
    QCOMPARE(::pread(other, &onDisk, 1, offset), ssize_t {1});
    ::close(other);
    QCOMPARE(onDisk, 'Q');
}

// No byte of a file lies past 2^63 - 2, the last of the largest file the system allows; the
// offsets from 2^63 up are those that a signed 64-bit distance would read as negative.
void TestDataFile::seekPastTheLargestOffset_data()
{
    QTest::addColumn<quint64>("record");
    QTest::newRow("2^63 - 1") << quint64 {0x7FFF'FFFF'FFFF'FFFF};
    QTest::newRow("2^63") << quint64 {0x8000'0000'0000'0000};
    QTest::newRow("2^64 - 1") << std::numeric_limits<quint64>::max();
}

void TestDataFile::seekPastTheLargestOffset()
{
    QFETCH(quint64, record);

    DataFile file;
    file.bind(createFile("data.bin", "abc"));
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

void TestDataFile::errnoTranslation_data()
{
    // Conditions the other tests cannot bring about with real files.
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<int>("code");
    QTest::newRow("ENOENT without a look at the folder") << ENOENT << 2;
    QTest::newRow("ENFILE") << ENFILE << 4;
    QTest::newRow("EPERM") << EPERM << 5;
    QTest::newRow("EROFS") << EROFS << 5;
    QTest::newRow("EBADF") << EBADF << 6;
    QTest::newRow("ENOMEM") << ENOMEM << 8;
    QTest::newRow("ENODEV") << ENODEV << 21;
    QTest::newRow("EBUSY") << EBUSY << 32;
    QTest::newRow("EDQUOT") << EDQUOT << 112;
    QTest::newRow("EINVAL") << EINVAL << 123;
    QTest::newRow("EILSEQ") << EILSEQ << 123;
    QTest::newRow("EFBIG") << EFBIG << 223;
    QTest::newRow("EIO") << EIO << 1117;
    QTest::newRow("unlisted") << EPROTO << 31;
}

void TestDataFile::errnoTranslation()
{
    QFETCH(int, errnoValue);
    QFETCH(int, code);
    QCOMPARE(windowsErrorFromErrno(errnoValue), code);
}

void TestDataFile::writeToDeletedFile()
{
    const std::string name = createFile("doomed.bin", "abc");
    DataFile file;
    file.bind(name);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(::unlink(name.c_str()), 0);
    createFile("doomed.bin", "xyz");

    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), (Outcome {2, "File not found"}));
    QCOMPARE(fileBytes("doomed.bin"), QByteArray("xyz"));

    std::uint8_t byte = 0;
    file.seek(0);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'a'});
    QCOMPARE(file.size(), std::int64_t {3});
}

void TestDataFile::writeAfterTheNameChanged_data()
{
    QTest::addColumn<NameChange>("change");
    QTest::addColumn<QString>("openFileNowAt");
    QTest::addColumn<int>("code");

    QTest::newRow("name unchanged, bound through a symbolic link")
        << NameChange::None << "dir/data.bin" << 0;
    QTest::newRow("renamed to a backup name") << NameChange::RenamedAway << "dir/data.bin~" << 2;
    QTest::newRow("renamed away, a new file under its name")
        << NameChange::Replaced << "dir/data.bin~" << 2;
    QTest::newRow("its folder renamed") << NameChange::FolderRenamed << "moved/data.bin" << 2;
    QTest::newRow("its name deleted, another hard link kept")
        << NameChange::UnlinkedWithHardLinkKept << "dir/other.bin" << 2;
    QTest::newRow("the symbolic link turned to another file")
        << NameChange::SymbolicLinkRetargeted << "dir/data.bin" << 2;
}

// Another program renames, replaces or unlinks the name while the file is open: a write would
// land in a file that the caption no longer names, so it is refused and writes nothing. Reading
// goes on showing the open file.
void TestDataFile::writeAfterTheNameChanged()
{
    QFETCH(NameChange, change);
    QFETCH(QString, openFileNowAt);
    QFETCH(int, code);

    QVERIFY(QDir(m_dir->path()).mkdir("dir"));
    const std::string data = createFile("dir/data.bin", "abc");
    const std::string link = path("dir/link.bin");
    QCOMPARE(::symlink("data.bin", link.c_str()), 0);
    DataFile file;
    file.bind(link);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});

    QString newFile;
    switch (change) {
    case NameChange::None:
        break;
    case NameChange::RenamedAway:
        QCOMPARE(::rename(data.c_str(), path("dir/data.bin~").c_str()), 0);
        break;
    case NameChange::Replaced:
        QCOMPARE(::rename(data.c_str(), path("dir/data.bin~").c_str()), 0);
        newFile = "dir/data.bin";
        createFile(newFile, "xyz");
        break;
    case NameChange::FolderRenamed:
        QCOMPARE(::rename(path("dir").c_str(), path("moved").c_str()), 0);
        break;
    case NameChange::UnlinkedWithHardLinkKept:
        QCOMPARE(::link(data.c_str(), path("dir/other.bin").c_str()), 0);
        QCOMPARE(::unlink(data.c_str()), 0);
        break;
    case NameChange::SymbolicLinkRetargeted:
        newFile = "dir/new.bin";
        createFile(newFile, "xyz");
        QCOMPARE(::unlink(link.c_str()), 0);
        QCOMPARE(::symlink("new.bin", link.c_str()), 0);
        break;
    }

    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Q');
    if (code == 0) {
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(fileBytes(openFileNowAt), QByteArray("aQc"));
        return;
    }
    QCOMPARE(ioOutcome(), (Outcome {code, "File not found"}));
    QCOMPARE(fileBytes(openFileNowAt), QByteArray("abc"));
    if (!newFile.isEmpty())
        QCOMPARE(fileBytes(newFile), QByteArray("xyz"));

    std::uint8_t byte = 0;
    file.seek(1);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'b'});
}

void TestDataFile::writePastTheFileSizeLimit()
{
    const std::string name = createFile("limited.bin", QByteArray(16, 'a'));

    // The limit is real: a plain write past it ends the process.
    const int plain = testing::runChildJob(writePastTheFileSizeLimitJob, {name, "plain"});
    QVERIFY2(WIFSIGNALED(plain), testing::describeStatus(plain).constData());
    QCOMPARE(WTERMSIG(plain), SIGXFSZ);

    const int status = testing::runChildJob(writePastTheFileSizeLimitJob, {name, "data file"});
    QVERIFY2(WIFEXITED(status), testing::describeStatus(status).constData());
    QCOMPARE(WEXITSTATUS(status), 223);
    QCOMPARE(QString::fromStdString(ioErrorMessage(223)), QString("I/O error 223"));
    QCOMPARE(fileBytes("limited.bin"), QByteArray(15, 'a') + 'y');
}

void TestDataFile::writeToFullDevice()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");

    DataFile file;
    file.bind("/dev/full");
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.size(), std::int64_t {0});
    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord(0x41);
    QCOMPARE(ioOutcome(), (Outcome {112, "I/O error 112"}));
}

void TestDataFile::failingRead_data()
{
    QTest::addColumn<ReadCall>("read");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("device fault") << &readDeviceFault << 1117 << "I/O error 1117";
    QTest::newRow("no data on a non-blocking handle")
        << &readNonBlockingEmpty << 232 << "I/O error 232";
}

void TestDataFile::failingRead()
{
    QFETCH(ReadCall, read);
    QFETCH(int, code);
    QFETCH(QString, message);

    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.read = read;
    file.setSystemCalls(calls);
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});

    std::uint8_t byte = 0;
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), (Outcome {code, message}));
}

void TestDataFile::failingWrite_data()
{
    QTest::addColumn<WriteCall>("write");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing written") << &writeNothing << 101 << "Disk full";
    QTest::newRow("no space left") << &writeDiskFull << 112 << "I/O error 112";
    QTest::newRow("quota used up") << &writeOverQuota << 112 << "I/O error 112";
}

void TestDataFile::failingWrite()
{
    QFETCH(WriteCall, write);
    QFETCH(int, code);
    QFETCH(QString, message);

    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.write = write;
    file.setSystemCalls(calls);
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});

    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), (Outcome {code, message}));
    QCOMPARE(fileBytes("data.bin"), QByteArray("abc"));
}

void TestDataFile::interruptedCallsAreRetried()
{
    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.read = &readInterrupted;
    calls.write = &writeInterrupted;
    file.setSystemCalls(calls);
    file.bind(createFile("data.bin", "abc"));
    file.open();

    interruptionsLeft = 2;
    std::uint8_t byte = 0;
    file.seek(1);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'b'});

    interruptionsLeft = 2;
    file.seek(2);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(fileBytes("data.bin"), QByteArray("abQ"));

    calls = callsWithFlushAnswering(0);
    file.setSystemCalls(calls);
    interruptionsLeft = 2;
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(flushCalls, 3);
}

void TestDataFile::flush_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("flushed") << 0 << Outcome {};
    QTest::newRow("device fault (EIO)") << EIO << Outcome {1117, "I/O error 1117"};
    QTest::newRow("no room left for the bytes (ENOSPC), as on a full thin volume")
        << ENOSPC << Outcome {112, "I/O error 112"};
    QTest::newRow("quota used up (EDQUOT), as on NFS") << EDQUOT << Outcome {112, "I/O error 112"};
    // Not a read-only mount, which has nothing to flush and answers 0: a file system that turned
    // itself read-only after an error, dropping what it held.
    QTest::newRow("file system turned read-only (EROFS)")
        << EROFS << Outcome {5, "File access denied"};
    QTest::newRow("nothing to flush (EINVAL)") << EINVAL << Outcome {};
    // EOPNOTSUPP is the same number on Linux.
    QTest::newRow("no flush on this file system (ENOTSUP)") << ENOTSUP << Outcome {};
}

// A flush after a written byte: one call, its failure the pending code, reported once.
void TestDataFile::flush()
{
    QFETCH(int, error);
    QFETCH(Outcome, outcome);
    DataFile file;
    file.setSystemCalls(callsWithFlushAnswering(error));
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.seek(1);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(flushCalls, 0);

    file.flush();
    QCOMPARE(ioOutcome(), outcome);
    QCOMPARE(flushCalls, 1);
    QCOMPARE(fileBytes("data.bin"), QByteArray("aQc"));
    // The system has answered for that byte: a second flush has nothing to ask about.
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(flushCalls, 1);

    // The next written byte is flushed again, and its failure reported again.
    file.seek(2);
    file.writeRecord('R');
    QCOMPARE(ioOutcome(), Outcome {});
    file.flush();
    QCOMPARE(ioOutcome(), outcome);
    QCOMPARE(flushCalls, 2);
}

// No flush is asked for while no byte was written: after the Open, after a read, after a write
// that the system refused, after a bind that forgets a written byte of the former file.
void TestDataFile::noFlushWithNothingWritten()
{
    DataFile file;
    SystemCalls calls = callsWithFlushAnswering(EIO);
    file.setSystemCalls(calls);
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});

    std::uint8_t byte = 0;
    file.seek(0);
    file.readRecord(byte);
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});

    calls.write = &writeDiskFull;
    file.setSystemCalls(calls);
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome().code, 112);
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});

    calls.write = SystemCalls::posix().write;
    file.setSystemCalls(calls);
    file.seek(0);
    file.writeRecord('Q');
    file.bind(createFile("other.bin", "xyz"));
    file.open();
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(flushCalls, 0);
}

// A character device takes the byte but has nothing to flush: the system's EINVAL is no failure.
void TestDataFile::flushOfACharacterDevice()
{
    const char *device = "/dev/null";
    const int handle = ::open(device, O_WRONLY | O_CLOEXEC);
    QVERIFY(handle != -1);
    errno = 0;
    QCOMPARE(::fdatasync(handle), -1);
    QCOMPARE(errno, EINVAL);
    ::close(handle);

    DataFile file;
    file.setSystemCalls(callsWithFlushAnswering(0));
    file.bind(device);
    file.open();
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(flushCalls, 1);
}

void TestDataFile::twoOpensOfTheSameFile()
{
    const std::string name = createFile("data.bin", "abc");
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
    std::uint8_t byte = 0;
    second.seek(1);
    second.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'Q'});
}

void TestDataFile::writesReachTheFileAtOnce()
{
    DataFile file;
    file.bind(createFile("data.bin", "abc"));
    file.open();
    file.seek(1);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(file.state(), DataFile::State::Open);
    QCOMPARE(fileBytes("data.bin"), QByteArray("aQc"));
}

void TestDataFile::bindClosesTheFormerFile()
{
    const std::string first = createFile("first.bin", "abc");
    const std::string second = createFile("second.bin", "xyz");
    const auto handles = openHandleCount();

    DataFile file;
    file.bind(first);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(openHandleCount(), handles + 1);

    file.bind(second);
    QCOMPARE(pendingIoCode(), 0);
    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(file.name(), second);
    QCOMPARE(openHandleCount(), handles);
    file.seek(0);
    QCOMPARE(ioOutcome(), (Outcome {103, "I/O error 103"}));
}

void TestDataFile::destructorClosesTheFile()
{
    const std::string name = createFile("data.bin", "abc");
    const auto handles = openHandleCount();
    {
        DataFile file;
        file.bind(name);
        file.open();
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(openHandleCount(), handles + 1);
    }
    QCOMPARE(openHandleCount(), handles);
}

int main(int argc, char *argv[])
{
    testing::runChildJobIfAsked(argc, argv,
                                {{openWithEveryHandleTakenJob, openWithEveryHandleTaken},
                                 {writePastTheFileSizeLimitJob, writePastTheFileSizeLimit}});
    QCoreApplication application(argc, argv);
    TestDataFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_data_file.moc"
