#pragma once

#include <cstdint>
#include <exception>
#include <string>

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
// program's messages and users' reports are written in; on Linux, errno values are translated
// into them (errno_codes.hpp).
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

// The message the I/O check gives for a code: a fixed text, or "I/O error <code>".
[[nodiscard]] std::string ioErrorMessage(std::int32_t code);

// The I/O check: does nothing while no code is pending; otherwise takes the pending code, resets
// it to 0 and throws EInOutError with its message.
void ioCheck();

// The code the last failing operation left on this thread and no I/O check has taken yet.
[[nodiscard]] std::int32_t pendingIoCode() noexcept;

// Leaves `code` as the pending code of this thread, for the next I/O check to take.
void setPendingIoCode(std::int32_t code) noexcept;

} // namespace tesmira
