#include "datafile/data_file.hpp"

#include "datafile/errno_codes.hpp"
#include "datafile/file_checks.hpp"
#include "datafile/start_folder.hpp"
#include "datafile/system_failure.hpp"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>

namespace tesmira {

static_assert(sizeof(off_t) == sizeof(std::int64_t), "file offsets must be 64 bits wide");

std::int32_t lastSystemError() noexcept
{
    return windowsErrorFromErrno(errno);
}

namespace {

// Runs a system call again for as long as a signal interrupts it; returns its last result.
template<typename Call>
auto withoutInterruptions(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

// What fdatasync answers for an object that has nothing to flush: a character device, a pipe or
// socket (EINVAL), a file system that keeps nothing back or offers no flush (EINVAL, ENOTSUP;
// EOPNOTSUPP is the same number on Linux, a distinct one elsewhere).
constexpr std::array nothingToFlushErrors {EINVAL, ENOTSUP, EOPNOTSUPP};

// The folder part of a path exists as a folder: everything before the last '/', the start folder
// when there is none.
bool folderPartExists(const SystemCalls &calls, const std::string &name)
{
    const auto slash = name.rfind('/');
    std::string folder;
    if (slash == std::string::npos)
        folder = ".";
    else if (slash == 0)
        folder = "/";
    else
        folder = name.substr(0, slash);
    struct stat status = {};
    return calls.fstatat(startFolder(), folder.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Opens for `access` the object that `path`, a handle of `name` opened with O_PATH, leads to,
// unless Open refuses it. Returns the handle, or -1 with the pending code set.
int openResolved(const SystemCalls &calls, int path, const std::string &name,
                 DataFile::Access access)
{
    struct stat status = {};
    if (calls.fstat(path, &status) == -1) {
        failWithSystemError();
        return -1;
    }
    if (const std::int32_t code = unopenableKindCode(status); code != IoCode::None) {
        setPendingIoCode(code);
        return -1;
    }

    const bool writing = access == DataFile::Access::ReadWrite;
    // O_NONBLOCK keeps a device from blocking the window; a regular file ignores it.
    const int flags = (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // Through the handle's own link in /proc the very object looked at is opened, whatever the
    // name leads to by now.
    const std::string link = "/proc/self/fd/" + std::to_string(path);
    int handle = withoutInterruptions([&] { return calls.openat(AT_FDCWD, link.c_str(), flags); });
    bool sameObject = true;
    if (handle == -1 && errno == ENOENT) {
        // No /proc here: open the name again and make sure it still leads to what was looked at.
        handle = withoutInterruptions(
            [&] { return calls.openat(startFolder(), name.c_str(), flags); });
        struct stat opened = {};
        sameObject = handle == -1
            || (calls.fstat(handle, &opened) == 0 && opened.st_dev == status.st_dev
                && opened.st_ino == status.st_ino);
    }
    if (handle == -1) {
        failWithSystemError();
        return -1;
    }
    std::int32_t code = IoCode::None;
    if (!sameObject)
        code = IoCode::FileNotFound;
    else if (writing)
        code = readOnlyCode(calls, handle, status);
    if (code != IoCode::None) {
        calls.close(handle);
        setPendingIoCode(code);
        return -1;
    }
    return handle;
}

} // namespace

void DataFile::setSystemCalls(const SystemCalls &calls) noexcept
{
    m_file.calls = calls;
}

void DataFile::open(Access access)
{
    if (!readyToOpen())
        return;

    // The name is first resolved without opening what it leads to: opening a FIFO, even without
    // blocking, would release a program waiting to write into it. The system resolves it as it
    // stands, a relative name in the start folder.
    const int path = withoutInterruptions(
        [this] { return m_file.calls.openat(startFolder(), m_name.c_str(), O_PATH | O_CLOEXEC); });
    if (path == -1) {
        const int error = errno;
        if (error == ENOENT && !folderPartExists(m_file.calls, m_name))
            setPendingIoCode(IoCode::PathNotFound);
        else
            setPendingIoCode(windowsErrorFromErrno(error));
        return;
    }
    const int handle = openResolved(m_file.calls, path, m_name, access);
    m_file.calls.close(path);
    if (handle == -1)
        return;

    m_file.handle = handle;
    m_state = State::Open;
    m_access = access;
}

std::int64_t DataFile::size()
{
    if (!isOpen(IoCode::NotOpen))
        return -1;
    struct stat status = {};
    if (m_file.calls.fstat(m_file.handle, &status) == -1) {
        failWithSystemError();
        return -1;
    }
    if (S_ISREG(status.st_mode))
        return status.st_size;
    if (S_ISBLK(status.st_mode)) {
        // A block device's st_size is 0; the driver knows its real capacity.
        std::uint64_t bytes = 0;
        if (m_file.calls.ioctl(m_file.handle, BLKGETSIZE64, &bytes) == -1) {
            failWithSystemError();
            return -1;
        }
        return static_cast<std::int64_t>(bytes);
    }
    // A character device has no length: show it as empty.
    return 0;
}

void DataFile::seek(FileOffset record)
{
    if (!readyToSeek(record))
        return;
    if (m_file.calls.lseek(m_file.handle, static_cast<off_t>(record), SEEK_SET) == -1)
        failWithSystemError();
}

void DataFile::readRecord(std::uint8_t &byte)
{
    if (!isOpen(IoCode::NotOpen))
        return;
    const ssize_t count
        = withoutInterruptions([&] { return m_file.calls.read(m_file.handle, &byte, 1); });
    settleTransfer(count != -1, count, IoCode::ReadBeyondEnd);
}

void DataFile::writeRecord(std::uint8_t byte)
{
    if (!isOpenForWriting())
        return;
    // The byte goes only into the file that the bound name still names: another program may have
    // deleted, renamed or replaced it since the Open.
    if (const std::int32_t code = boundNameCode(m_file.calls, startFolder(), m_name, m_file.handle);
        code != IoCode::None) {
        setPendingIoCode(code);
        return;
    }
    const ssize_t count
        = withoutInterruptions([&] { return m_file.calls.write(m_file.handle, &byte, 1); });
    settleWrite(count != -1, count);
}

void DataFile::flushToMedium() noexcept
{
    // fdatasync, not fsync: the file's times are not needed to read the bytes back, and writing
    // them out would cost every one-byte write a journal commit.
    if (withoutInterruptions([this] { return m_file.calls.fdatasync(m_file.handle); }) == -1
        && std::ranges::find(nothingToFlushErrors, errno) == nothingToFlushErrors.end())
        failWithSystemError();
}

void DataFile::closeHandle() noexcept
{
    if (m_file.handle != -1) {
        // Never retry close on Linux: the handle is released even when it reports EINTR.
        m_file.calls.close(m_file.handle);
        m_file.handle = -1;
    }
}

} // namespace tesmira
