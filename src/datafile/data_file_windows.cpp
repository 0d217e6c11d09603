#include "datafile/data_file.hpp"

#include "datafile/system_failure.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>

namespace tesmira {

static_assert(sizeof(void *) == sizeof(HANDLE), "a HANDLE is kept as a pointer");

namespace {

// What FlushFileBuffers answers for an object that has nothing to flush: a driver or file system
// without a flush (ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED) and a console, whose output is
// never held back (ERROR_INVALID_HANDLE). The Open lets only disk files through, so no console
// reaches the flush, and a disk file's handle that is really invalid fails its write first: the
// last never hides a fault.
constexpr std::array<DWORD, 3> nothingToFlushErrors {ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED,
                                                     ERROR_INVALID_HANDLE};

} // namespace

SystemCalls SystemCalls::win32() noexcept
{
    SystemCalls calls;
    calls.flushFileBuffers = [](void *handle) { return ::FlushFileBuffers(handle) != FALSE; };
    return calls;
}

void DataFile::setSystemCalls(const SystemCalls &calls) noexcept
{
    m_file.calls = calls;
}

// The system's own number for the call that just failed, as it stands.
std::int32_t lastSystemError() noexcept
{
    return static_cast<std::int32_t>(::GetLastError());
}

void DataFile::open(Access access)
{
    if (!readyToOpen())
        return;
    // The name goes to the system as given: the program adds no "\\?\" prefix, so names of 260
    // characters and more are treated as the system treats them for any program, and keeps one
    // that it was given, with the trailing dots or spaces that only such a name can reach. Should
    // the name lead to a named pipe, its server may learn who the user is but may not act as the
    // user.
    const bool writing = access == Access::ReadWrite;
    // Open for reading only, the file is only looked at: other programs may delete or rename it.
    const HANDLE handle = ::CreateFileW(
        m_name.c_str(), writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | (writing ? 0 : FILE_SHARE_DELETE), nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failWithSystemError();
        return;
    }
    // Only a disk file has positions and an end: a one-byte read from a pipe, a console or a
    // serial port (names such as \\.\pipe\x, CON, COM1) may wait for ever. Refused as a FIFO is
    // on Linux.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        setPendingIoCode(IoCode::InvalidFunction);
        return;
    }
    m_file.handle = handle;
    m_state = State::Open;
    m_access = access;
}

std::int64_t DataFile::size()
{
    if (!isOpen(IoCode::NotOpen))
        return -1;
    LARGE_INTEGER length {};
    if (!::GetFileSizeEx(m_file.handle, &length)) {
        failWithSystemError();
        return -1;
    }
    return length.QuadPart;
}

void DataFile::seek(FileOffset record)
{
    if (!readyToSeek(record))
        return;
    LARGE_INTEGER offset {};
    offset.QuadPart = static_cast<LONGLONG>(record);
    if (!::SetFilePointerEx(m_file.handle, offset, nullptr, FILE_BEGIN))
        failWithSystemError();
}

void DataFile::readRecord(std::uint8_t &byte)
{
    if (!isOpen(IoCode::NotOpen))
        return;
    DWORD count = 0;
    const BOOL succeeded = ::ReadFile(m_file.handle, &byte, 1, &count, nullptr);
    settleTransfer(succeeded != FALSE, count, IoCode::ReadBeyondEnd);
}

void DataFile::writeRecord(std::uint8_t byte)
{
    if (!isOpenForWriting())
        return;
    DWORD count = 0;
    const BOOL succeeded = ::WriteFile(m_file.handle, &byte, 1, &count, nullptr);
    settleWrite(succeeded != FALSE, count);
}

void DataFile::flushToMedium() noexcept
{
    if (!m_file.calls.flushFileBuffers(m_file.handle)
        && std::ranges::find(nothingToFlushErrors, ::GetLastError()) == nothingToFlushErrors.end())
        failWithSystemError();
}

void DataFile::closeHandle() noexcept
{
    if (m_file.handle) {
        ::CloseHandle(m_file.handle);
        m_file.handle = nullptr;
    }
}

} // namespace tesmira
