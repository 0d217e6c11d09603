// The file layer's cases of Windows alone: what CreateFileW's sharing and names leave as the
// pending code, as the system gives it, and the flush's failures put into the one call that
// tests replace. Runs as a Windows program (under Wine on Linux).

#include "data_file_test.hpp"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

using namespace tesmira;
using testing::ioOutcome;
using testing::Outcome;

namespace {

using Access = DataFile::Access;

// A handle of this process that another open has to share the file with.
class HeldFile
{
public:
    HeldFile(const QString &path, DWORD share)
        : m_handle(::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                 GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr))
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

testing::OpenFixture heldWithoutWriteSharing(const testing::TestFolder &folder)
{
    const NativeFileName name = folder.create("held.bin", "abc");
    auto held = std::make_shared<HeldFile>(folder.filePath("held.bin"), FILE_SHARE_READ);
    if (!held->isOpen())
        qFatal("cannot hold held.bin");
    return {name, held};
}

testing::OpenFixture wildcardInName(const testing::TestFolder &folder)
{
    return {folder.name("what?.bin"), {}};
}

testing::OpenFixture nulDevice(const testing::TestFolder & /*folder*/)
{
    return {L"NUL", {}};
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

} // namespace

namespace testing {

NativeFileName nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

std::optional<std::ptrdiff_t> openHandleCount()
{
    // Wine's count is a stub that answers 0, which no running process has.
    DWORD count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &count) || count == 0)
        return std::nullopt;
    return count;
}

OpenFixture objectWithoutPositions(const TestFolder & /*folder*/)
{
    const std::wstring name
        = L"\\\\.\\pipe\\tesmira-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 16,
                                           16, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        qFatal("CreateNamedPipeW: error %lu", ::GetLastError());
    return {name, std::shared_ptr<void>(pipe, ::CloseHandle)};
}

std::vector<OpenFailure> openFailuresOfThisSystem()
{
    return {
        // Opened for reading only, it opens.
        {"held without write sharing", heldWithoutWriteSharing, 32, "I/O error 32", false},
        {"wildcard in the name", wildcardInName, 123, "I/O error 123"},
        // A device without positions, as the named pipe is.
        {"the NUL device", nulDevice, 1, "I/O error 1"},
    };
}

std::vector<FlushFault> flushFaults()
{
    return {
        {"a device fault", ERROR_IO_DEVICE, {1117, "I/O error 1117"}},
        {"disk full", ERROR_DISK_FULL, {112, "I/O error 112"}},
        {"quota used up", ERROR_NOT_ENOUGH_QUOTA, {1816, "I/O error 1816"}},
        {"the medium write-protected since", ERROR_WRITE_PROTECT, {19, "I/O error 19"}},
        // Nothing to flush: a driver or file system without a flush, a console.
        {"no flush here (ERROR_INVALID_FUNCTION)", ERROR_INVALID_FUNCTION, {}},
        {"no flush here (ERROR_NOT_SUPPORTED)", ERROR_NOT_SUPPORTED, {}},
        {"a console (ERROR_INVALID_HANDLE)", ERROR_INVALID_HANDLE, {}},
    };
}

void answerFlushesWith(DataFile &file, int error)
{
    g_flushError = static_cast<DWORD>(error);
    g_flushCalls = 0;
    SystemCalls calls = SystemCalls::win32();
    calls.flushFileBuffers = &flushAnswering;
    file.setSystemCalls(calls);
}

int flushCalls()
{
    return g_flushCalls;
}

void countWriteCalls(DataFile & /*file*/) { }

std::optional<int> writeCalls()
{
    return std::nullopt;
}

void runDataFileChildJobIfAsked(int /*argc*/, char ** /*argv*/) { }

} // namespace testing

// Opened for reading only, a file held by another program that shares only reading shows its
// bytes; each write is refused with 5 and writes nothing.
void TestDataFile::openForReadingOnlyWhileHeld()
{
    const NativeFileName name = m_folder->create("viewed.bin", "abc");
    {
        const HeldFile held(m_folder->filePath("viewed.bin"), FILE_SHARE_READ);
        QVERIFY(held.isOpen());
        checkOpenForReadingOnly(name, 3, "abc");
    }
    QCOMPARE(m_folder->bytes("viewed.bin"), QByteArray("abc"));
}

// Open for reading only, the file is only looked at: another program may delete it, which
// the Open for writing does not let it do.
void TestDataFile::deletedWhileOpenForReadingOnly()
{
    const NativeFileName name = m_folder->create("deleted.bin", "abc");
    DataFile data;
    data.bind(name);
    data.open();
    QCOMPARE(ioOutcome(), Outcome {});
    QVERIFY(!::DeleteFileW(name.c_str()));
    QCOMPARE(::GetLastError(), DWORD {ERROR_SHARING_VIOLATION});

    data.bind(name);
    data.open(Access::ReadOnly);
    QCOMPARE(ioOutcome(), Outcome {});
    QVERIFY(::DeleteFileW(name.c_str()));
}

// The Open shares reading and writing: a handle of another program that shares both is let in
// beside the program's own.
void TestDataFile::anotherHandleBesideTheOpenFile()
{
    const NativeFileName name = m_folder->create("twice.bin", "abc");
    DataFile data;
    data.bind(name);
    data.open();
    QCOMPARE(ioOutcome(), Outcome {});
    const HeldFile reader(m_folder->filePath("twice.bin"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    QVERIFY(reader.isOpen());
}

// A name of 260 characters or more goes to the system as given, without the "\\?\" prefix:
// Windows refuses it to a program that has not opted into long paths, Wine opens it.
void TestDataFile::longNameAsGiven()
{
    const QString folder = m_folder->filePath(QString(120, u'a') + u'/' + QString(120, u'b'));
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
