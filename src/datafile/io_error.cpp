/*
 * Keeps one pending error code per thread between a file operation and the check that reports it.
 * A failing operation leaves its code through setPendingIoCode; ioCheck takes it and throws
 * EInOutError with the text from ioErrorMessage. A second code left before a check replaces the
 * first.
 */
#include "datafile/io_error.hpp"

#include <utility>

namespace tesmira {

namespace {

thread_local std::int32_t t_pendingIoCode = IoCode::None;

// The one message code that no operation of the file layer leaves; the table keeps it all the same.
constexpr std::int32_t InvalidNumericInput = 106;

} // namespace

Exception::Exception(std::string message)
    : m_message(std::move(message))
{ }

const char *Exception::what() const noexcept
{
    return m_message.c_str();
}

EInOutError::EInOutError(std::string message, std::int32_t errorCode)
    : Exception(std::move(message))
    , ErrorCode(errorCode)
{ }

std::string ioErrorMessage(std::int32_t code)
{
    switch (code) {
    case IoCode::FileNotFound:
        return "File not found";
    case IoCode::PathNotFound:
        return "Invalid filename";
    case IoCode::TooManyOpenFiles:
        return "Too many open files";
    case IoCode::AccessDenied:
        return "File access denied";
    case IoCode::ReadBeyondEnd:
        return "Read beyond end of file";
    case IoCode::ShortWrite:
        return "Disk full";
    case InvalidNumericInput:
        return "Invalid numeric input";
    default:
        // A code with no text of its own shows its number: 112 gives "I/O error 112".
        return "I/O error " + std::to_string(code);
    }
}

void ioCheck()
{
    // Cleared before the throw, so a caller that catches the error does not meet it again at its
    // next check.
    const std::int32_t code = std::exchange(t_pendingIoCode, IoCode::None);
    if (code != IoCode::None)
        throw EInOutError(ioErrorMessage(code), code);
}

std::int32_t pendingIoCode() noexcept
{
    return t_pendingIoCode;
}

void setPendingIoCode(std::int32_t code) noexcept
{
    t_pendingIoCode = code;
}

} // namespace tesmira
