// The file layer's cases of Linux alone: special files, names as bytes and relative to the start
// folder, the name checked before each write, the system's limits, and failures put into its
// calls through the table of system calls (failing_calls.hpp for the window's tests).

#include "data_file_test.hpp"

#include "child_job.hpp"
#include "loop_device.hpp"
#include "name_change.hpp"
#include "read_only_mount.hpp"
#include "special_files.hpp"
#include "started_in.hpp"

#include "datafile/errno_codes.hpp"
#include "datafile/file_size_signal.hpp"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tesmira;
using testing::ioOutcome;
using testing::NameChange;
using testing::Outcome;
using testing::ReadOnlyMount;

namespace {

using Access = DataFile::Access;
using ReadCall = ssize_t (*)(int, void *, size_t);
using WriteCall = ssize_t (*)(int, const void *, size_t);

std::string encoded(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

testing::OpenFixture writableFile(const testing::TestFolder &folder)
{
    return {folder.create("data.bin", "abc"), {}};
}

testing::OpenFixture fileAsFolder(const testing::TestFolder &folder)
{
    return {folder.create("plain.bin", "x") + "/file.bin", {}};
}

// Short parts, so only the length of the whole path is too much.
testing::OpenFixture nameTooLong(const testing::TestFolder &folder)
{
    std::string name = folder.name("");
    while (name.size() <= PATH_MAX)
        name += "d/";
    return {name + "file.bin", {}};
}

testing::OpenFixture socketName(const testing::TestFolder &folder)
{
    std::string name = folder.name("socket");
    testing::makeSocketName(name);
    return {name, {}};
}

testing::OpenFixture symlinkLoop(const testing::TestFolder &folder)
{
    std::string name = folder.name("loop");
    if (::symlink("loop", name.c_str()) != 0)
        qFatal("symlink: %s", std::strerror(errno));
    return {name, {}};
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

// How a loop device is made read-only, if at all.
enum class LoopSetting { ReadWrite, AttachedReadOnly, SetReadOnly };

// The jobs of the child processes, run by this program started again (see child_job.hpp). Each
// exits with the pending I/O code it ends with, or with 200 and up when its set-up failed.

constexpr const char *openWithEveryHandleTakenJob = "open-with-every-handle-taken";

// Under a limit of 16 handles, takes every handle left and then opens the file named by the one
// argument through the data file.
int openWithEveryHandleTaken(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const rlimit limit {16, 16};
    if (arguments.size() != 1 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 200;
    int opened = 0;
    while (opened < 64 && ::open("/dev/null", O_RDONLY | O_CLOEXEC) != -1)
        ++opened;
    // Ends here, skipping every exit handler: with no handle left none of them could do its work
    // (the leak check of the sanitizer build cannot even read the process's threads).
    if (errno != EMFILE)
        std::_Exit(201);
    DataFile file;
    file.bind(arguments[0]);
    file.open();
    std::_Exit(file.state() != DataFile::State::Closed ? 202 : pendingIoCode());
}

constexpr const char *writePastTheFileSizeLimitJob = "write-past-the-file-size-limit";

// Under a file-size limit of 16 bytes (ulimit -f), with SIGXFSZ's default action as the parent
// leaves it, writes the 16th and then the 17th byte of the 16-byte file named by the first
// argument: "plain" the 17th alone with a system call, otherwise both through the data file.
int writePastTheFileSizeLimit(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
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

namespace testing {

NativeFileName nativeName(const QString &path)
{
    return encoded(path);
}

std::optional<std::ptrdiff_t> openHandleCount()
{
    // The handle that lists them is among them.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

OpenFixture objectWithoutPositions(const TestFolder &folder)
{
    std::string name = folder.name("fifo");
    if (::mkfifo(name.c_str(), 0600) != 0)
        qFatal("mkfifo: %s", std::strerror(errno));
    return {name, {}};
}

std::vector<OpenFailure> openFailuresOfThisSystem()
{
    return {
        {"a file used as a folder", fileAsFolder, 3, "Invalid filename"},
        {"name longer than PATH_MAX", nameTooLong, 206, "I/O error 206"},
        {"a socket's name", socketName, 21, "I/O error 21"},
        {"symbolic link loop", symlinkLoop, 1921, "I/O error 1921"},
    };
}

std::vector<FlushFault> flushFaults()
{
    return {
        {"device fault (EIO)", EIO, {1117, "I/O error 1117"}},
        {"no room left for the bytes (ENOSPC), as on a full thin volume",
         ENOSPC,
         {112, "I/O error 112"}},
        {"quota used up (EDQUOT), as on NFS", EDQUOT, {112, "I/O error 112"}},
        // Not a read-only mount, which has nothing to flush and answers 0: a file system that
        // turned itself read-only after an error, dropping what it held.
        {"file system turned read-only (EROFS)", EROFS, {5, "File access denied"}},
        {"nothing to flush (EINVAL)", EINVAL, {}},
        // EOPNOTSUPP is the same number on Linux.
        {"no flush on this file system (ENOTSUP)", ENOTSUP, {}},
    };
}

void answerFlushesWith(DataFile &file, int error)
{
    file.setSystemCalls(callsWithFlushAnswering(error));
}

int flushCalls()
{
    return ::flushCalls;
}

void countWriteCalls(DataFile &file)
{
    g_writeCalls = 0;
    SystemCalls calls = SystemCalls::posix();
    calls.write = countedWrite;
    file.setSystemCalls(calls);
}

std::optional<int> writeCalls()
{
    return g_writeCalls;
}

void runDataFileChildJobIfAsked(int argc, char **argv)
{
    runChildJobIfAsked(argc, argv,
                       {{openWithEveryHandleTakenJob, openWithEveryHandleTaken},
                        {writePastTheFileSizeLimitJob, writePastTheFileSizeLimit}});
}

} // namespace testing

Q_DECLARE_METATYPE(LoopSetting)
Q_DECLARE_METATYPE(ReadCall)
Q_DECLARE_METATYPE(WriteCall)

void TestDataFile::openRunningExecutable()
{
    const QString program = m_folder->filePath("sleep");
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
    const std::string name = m_folder->create("data.bin", "abc");

    // The limit is lowered in a child, so this process keeps its handles.
    const testing::ChildRun run
        = testing::runChildJob(openWithEveryHandleTakenJob, {QFile::decodeName(name.c_str())});
    QVERIFY2(run.exited, run.described().constData());
    QCOMPARE(run.exitCode, 4);
    QCOMPARE(QString::fromStdString(ioErrorMessage(4)), QString("Too many open files"));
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
    const std::string name = testing::objectWithoutPositions(*m_folder).name;
    testing::FifoWriter writer(name);
    QVERIFY(QTest::qWaitFor([&writer] { return writer.waitsInOpen(); }));
    const auto handles = testing::openHandleCount();

    DataFile file;
    file.bind(name);
    file.open(access);
    QCOMPARE(ioOutcome(), (Outcome {1, "I/O error 1"}));
    QCOMPARE(file.state(), DataFile::State::Closed);
    QCOMPARE(testing::openHandleCount(), handles);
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
    QDir root(m_folder->path());
    QVERIFY(root.mkpath("start/real/sub"));
    QVERIFY(root.mkpath("elsewhere"));
    m_folder->create("start/t.bin", "start");
    m_folder->create("start/real/t.bin", "real");
    // The same name in the working folder, where relative names do not lead.
    m_folder->create("elsewhere/t.bin", "elsewhere");
    QVERIFY(QFile::link("real/sub", m_folder->filePath("start/link")));
    const testing::StartedIn startedIn(m_folder->filePath("start"),
                                       m_folder->filePath("elsewhere"));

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
    QCOMPARE(m_folder->bytes(written), "W" + opened.mid(1));
    QCOMPARE(m_folder->bytes("elsewhere/t.bin"), QByteArray("elsewhere"));
}

// A name reaches the system byte for byte: one that is not UTF-8 opens its own file, never the
// one whose name its text would spell, with U+FFFD in place of the byte.
void TestDataFile::nameBytesReachTheSystem()
{
    const std::string own = m_folder->name("") + "\xFF.bin";
    m_folder->create(QString::fromUtf8("\uFFFD.bin"), "spelt");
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
    QCOMPARE(m_folder->bytes(QString::fromUtf8("\uFFFD.bin")), QByteArray("spelt"));
    std::array<char, 4> written {};
    const int reader = ::open(own.c_str(), O_RDONLY | O_CLOEXEC);
    QCOMPARE(::read(reader, written.data(), written.size()), 3);
    ::close(reader);
    QCOMPARE(QByteArray(written.data(), 3), QByteArray("Own"));
}

void TestDataFile::openWithoutProc_data()
{
    QTest::addColumn<testing::MakeOpenFixture>("make");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("code");
    QTest::newRow("a file, written") << &writableFile << false << 0;
    QTest::newRow("a FIFO") << &testing::objectWithoutPositions << false << 1;
    QTest::newRow("a read-only file") << &testing::readOnlyFile << false << 5;
    QTest::newRow("a file replaced between the look and the open") << &writableFile << true << 2;
}

// Without /proc the name itself is opened, and only when it still leads to what Open looked at.
void TestDataFile::openWithoutProc()
{
    QFETCH(testing::MakeOpenFixture, make);
    QFETCH(bool, replaced);
    QFETCH(int, code);

    const std::string name = make(*m_folder).name;
    if (replaced)
        g_replacementOnOpen = m_folder->create("other.bin", "xyz");
    const auto clear = qScopeGuard([] { g_replacementOnOpen.clear(); });
    const auto handles = testing::openHandleCount();

    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.openat = openLackingProc;
    file.setSystemCalls(calls);
    file.bind(name);
    file.open();
    QCOMPARE(ioOutcome().code, code);
    if (code != 0) {
        QCOMPARE(file.state(), DataFile::State::Closed);
        QCOMPARE(testing::openHandleCount(), handles);
        return;
    }
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("Qbc"));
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

    m_folder->create("disk.img", QByteArray(65536, 'd'));
    QFile image(m_folder->filePath("disk.img"));
    const bool attachedReadOnly = setting == LoopSetting::AttachedReadOnly;
    QVERIFY(image.open(attachedReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite));
    testing::LoopDevice loop(image.handle(), attachedReadOnly);
    if (loop.device.isEmpty())
        QSKIP(qPrintable("no loop device can be attached here: " + loop.error));
    if (setting == LoopSetting::SetReadOnly) {
        const QString refused = loop.setReadOnly();
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }
    if (access == Access::ReadOnly) {
        checkOpenForReadingOnly(encoded(loop.device), 65536, QByteArray(16, 'd'));
        return;
    }
    const auto handles = testing::openHandleCount();

    DataFile file;
    file.bind(encoded(loop.device));
    file.open();
    if (code != 0) {
        QCOMPARE(ioOutcome(), (Outcome {code, "File access denied"}));
        QCOMPARE(file.state(), DataFile::State::Closed);
        QCOMPARE(testing::openHandleCount(), handles);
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

// A file on a read-only mount: Open for writing refuses it, Open for reading only shows it.
void TestDataFile::readOnlyMount()
{
    QVERIFY(QDir(m_folder->path()).mkdir("files"));
    QVERIFY(QDir(m_folder->path()).mkdir("mounted"));
    m_folder->create("files/data.bin", "abc");
    const ReadOnlyMount mount(m_folder->name("files"), m_folder->name("mounted"));
    if (!mount.error.empty())
        QSKIP(mount.error.c_str());
    const std::string name = m_folder->name("mounted/data.bin");

    DataFile writing;
    writing.bind(name);
    writing.open();
    QCOMPARE(ioOutcome(), (Outcome {5, "File access denied"}));
    QCOMPARE(writing.state(), DataFile::State::Closed);

    checkOpenForReadingOnly(name, 3, "abc");
    QCOMPARE(m_folder->bytes("files/data.bin"), QByteArray("abc"));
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
    const std::string name = m_folder->create("doomed.bin", "abc");
    DataFile file;
    file.bind(name);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(::unlink(name.c_str()), 0);
    m_folder->create("doomed.bin", "xyz");

    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), (Outcome {2, "File not found"}));
    QCOMPARE(m_folder->bytes("doomed.bin"), QByteArray("xyz"));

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
    QTest::addColumn<QString>("newFile");
    QTest::addColumn<int>("code");

    QTest::newRow("name unchanged, bound through a symbolic link")
        << NameChange::None << "dir/data.bin"
        << "" << 0;
    QTest::newRow("renamed to a backup name") << NameChange::RenamedAway << "dir/data.bin~"
                                              << "" << 2;
    QTest::newRow("renamed away, a new file under its name")
        << NameChange::Replaced << "dir/data.bin~"
        << "dir/data.bin" << 2;
    QTest::newRow("its folder renamed") << NameChange::FolderRenamed << "moved/data.bin"
                                        << "" << 2;
    QTest::newRow("its name deleted, another hard link kept")
        << NameChange::UnlinkedWithHardLinkKept << "dir/other.bin"
        << "" << 2;
    QTest::newRow("the symbolic link turned to another file")
        << NameChange::SymbolicLinkRetargeted << "dir/data.bin"
        << "dir/new.bin" << 2;
}

// Another program renames, replaces or unlinks the name while the file is open: a write would
// land in a file that the caption no longer names, so it is refused and writes nothing. Reading
// goes on showing the open file.
void TestDataFile::writeAfterTheNameChanged()
{
    QFETCH(NameChange, change);
    QFETCH(QString, openFileNowAt);
    QFETCH(QString, newFile);
    QFETCH(int, code);

    QVERIFY(QDir(m_folder->path()).mkdir("dir"));
    m_folder->create("dir/data.bin", "abc");
    const std::string link = m_folder->name("dir/link.bin");
    QCOMPARE(::symlink("data.bin", link.c_str()), 0);
    DataFile file;
    file.bind(link);
    file.open();
    QCOMPARE(ioOutcome(), Outcome {});

    testing::changeName(change, m_folder->path(), "xyz");

    file.seek(1);
    QCOMPARE(ioOutcome(), Outcome {});
    file.writeRecord('Q');
    if (code == 0) {
        QCOMPARE(ioOutcome(), Outcome {});
        QCOMPARE(m_folder->bytes(openFileNowAt), QByteArray("aQc"));
        return;
    }
    QCOMPARE(ioOutcome(), (Outcome {code, "File not found"}));
    QCOMPARE(m_folder->bytes(openFileNowAt), QByteArray("abc"));
    if (!newFile.isEmpty())
        QCOMPARE(m_folder->bytes(newFile), QByteArray("xyz"));

    std::uint8_t byte = 0;
    file.seek(1);
    file.readRecord(byte);
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(byte, std::uint8_t {'b'});
}

void TestDataFile::writePastTheFileSizeLimit()
{
    const std::string name = m_folder->create("limited.bin", QByteArray(16, 'a'));

    // The limit is real: a plain write past it ends the process.
    const QString limited = QFile::decodeName(name.c_str());
    const testing::ChildRun plain
        = testing::runChildJob(writePastTheFileSizeLimitJob, {limited, "plain"});
    QVERIFY2(!plain.exited, plain.described().constData());
    QCOMPARE(plain.exitCode, SIGXFSZ);

    const testing::ChildRun run
        = testing::runChildJob(writePastTheFileSizeLimitJob, {limited, "data file"});
    QVERIFY2(run.exited, run.described().constData());
    QCOMPARE(run.exitCode, 223);
    QCOMPARE(QString::fromStdString(ioErrorMessage(223)), QString("I/O error 223"));
    QCOMPARE(m_folder->bytes("limited.bin"), QByteArray(15, 'a') + 'y');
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
    file.bind(m_folder->create("data.bin", "abc"));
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
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    file.seek(0);
    QCOMPARE(ioOutcome(), Outcome {});

    file.writeRecord('Q');
    QCOMPARE(ioOutcome(), (Outcome {code, message}));
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("abc"));
}

void TestDataFile::interruptedCallsAreRetried()
{
    DataFile file;
    SystemCalls calls = SystemCalls::posix();
    calls.read = &readInterrupted;
    calls.write = &writeInterrupted;
    file.setSystemCalls(calls);
    file.bind(m_folder->create("data.bin", "abc"));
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
    QCOMPARE(m_folder->bytes("data.bin"), QByteArray("abQ"));

    calls = callsWithFlushAnswering(0);
    file.setSystemCalls(calls);
    interruptionsLeft = 2;
    file.flush();
    QCOMPARE(ioOutcome(), Outcome {});
    QCOMPARE(flushCalls, 3);
}

// No flush is asked for after a write that the system refused: no byte went to it.
void TestDataFile::noFlushAfterARefusedWrite()
{
    DataFile file;
    SystemCalls calls = callsWithFlushAnswering(EIO);
    calls.write = &writeDiskFull;
    file.setSystemCalls(calls);
    file.bind(m_folder->create("data.bin", "abc"));
    file.open();
    file.seek(0);
    file.writeRecord('Q');
    QCOMPARE(ioOutcome().code, 112);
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
