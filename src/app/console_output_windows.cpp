#include "app/console_output.hpp"

#include <windows.h>

namespace tesmira {

namespace {

// The handle to write to: the one the process was given (a console, a file or a pipe), else the
// console of the process that started it, once attached.
HANDLE standardHandle(DWORD which)
{
    HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        return handle;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return nullptr;
    handle = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

} // namespace

void writeStandardText(const QString &text, StandardStream stream)
{
    HANDLE handle
        = standardHandle(stream == StandardStream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr)
        return;
    DWORD written = 0;
    DWORD mode = 0;
    // A console takes the characters themselves, whatever its code page; anything else bytes.
    if (::GetConsoleMode(handle, &mode)) {
        ::WriteConsoleW(handle, text.utf16(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    ::WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace tesmira
