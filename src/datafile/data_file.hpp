#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include <sys/types.h>

namespace tesmira {

// Base of the program's own exceptions: a message in UTF-8 and nothing else.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message);

    // The message, never null.
    [[nodiscard]] const char *what() const noexcept override;
    [[nodiscard]] const std::string &message() const noexcept { return m_message; }

private:
    std::string m_message;
};

// A failed file operation, raised by the I/O check; ErrorCode is the Windows number behind it.
class EInOutError : public Exception
{
public:
    EInOutError(std::string message, std::int32_t errorCode);

    std::int32_t ErrorCode;
};

// The error numbers the file layer leaves. They follow the Windows numbering, which the
// program's messages and users' reports are written in; errno values are translated by
// windowsErrorFromErrno().
namespace IoCode {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t InvalidFunction = 1; // the object cannot do this (seek on a pipe)
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t PathNotFound = 3;
inline constexpr std::int32_t TooManyOpenFiles = 4;
inline constexpr std::int32_t AccessDenied = 5;
inline constexpr std::int32_t InvalidHandle = 6;
inline constexpr std::int32_t NotEnoughMemory = 8;
inline constexpr std::int32_t NotReady = 21;
inline constexpr std::int32_t GeneralFailure = 31;
inline constexpr std::int32_t SharingViolation = 32;
inline constexpr std::int32_t ReadBeyondEnd = 100;
inline constexpr std::int32_t ShortWrite = 101;
inline constexpr std::int32_t NotOpen = 103;
inline constexpr std::int32_t DiskFull = 112;
inline constexpr std::int32_t InvalidName = 123;
inline constexpr std::int32_t NegativeSeek = 131;
inline constexpr std::int32_t FilenameTooLong = 206;
inline constexpr std::int32_t FileTooLarge = 223;
inline constexpr std::int32_t NoData = 232;
inline constexpr std::int32_t IoDevice = 1117;
inline constexpr std::int32_t CannotResolveName = 1921;
} // namespace IoCode

// The Windows error number for an errno value that a file operation left (see the table in
// data_file.cpp); ENOENT is given as FileNotFound here, Open tells a missing folder apart itself.
[[nodiscard]] std::int32_t windowsErrorFromErrno(int errnoValue) noexcept;

// The message the I/O check gives for a code: a fixed text, or "I/O error <code>".
[[nodiscard]] std::string ioErrorMessage(std::int32_t code);

// The I/O check: does nothing while no code is pending; otherwise takes the pending code, resets
// it to 0 and throws EInOutError with its message.
void ioCheck();

// The code the last failing operation left on this thread and no I/O check has taken yet.
[[nodiscard]] std::int32_t pendingIoCode() noexcept;

// The POSIX calls behind DataFile. Tests replace single entries to make a call fail where the
// operating system gives no honest way to; the program always uses the real ones.
struct SystemCalls
{
    ssize_t (*read)(int fd, void *buffer, size_t count) = nullptr;
    ssize_t (*write)(int fd, const void *buffer, size_t count) = nullptr;

    // The calls of the running system.
    [[nodiscard]] static SystemCalls posix() noexcept;
};

// The one open file, addressed as one-byte records: record n is the byte at offset n.
// Each operation but bind() leaves a pending code instead of throwing; the caller runs ioCheck()
// right after it.
class DataFile
{
public:
    enum class State { Unbound, Closed, Open };

    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile &) = delete;
    DataFile &operator=(const DataFile &) = delete;

    // Forgets the former file (closing its handle) and binds a path given in the file system's
    // encoding; the state becomes Closed. Never fails.
    void bind(std::string name);

    // Opens the existing bound file for reading and writing, never creating or truncating it.
    // On failure the state stays Closed and the pending code says why.
    void open();

    // The file's current length in bytes, asked of the system afresh; -1 with a pending code
    // when the file is not open (103) or the query fails.
    [[nodiscard]] std::int64_t size();

    // Positions at byte `record`; offsets past the end are accepted, negative ones give 131.
    void seek(std::int64_t record);

    // Reads the byte at the position into `byte` and advances; 100 at or past the end.
    void readRecord(std::uint8_t &byte);

    // Writes `byte` at the position and advances; past the end the file grows, the gap reading
    // as zeros. 5 when the file is not open; 2 when the open file no longer has a name on disk.
    void writeRecord(std::uint8_t byte);

    [[nodiscard]] State state() const noexcept { return m_state; }
    [[nodiscard]] const std::string &name() const noexcept { return m_name; }

    // Replaces the system calls (tests only).
    void setSystemCalls(const SystemCalls &calls) noexcept { m_calls = calls; }

private:
    void closeHandle() noexcept;

    std::string m_name;
    State m_state = State::Unbound;
    int m_handle = -1;
    SystemCalls m_calls = SystemCalls::posix();
};

} // namespace tesmira
