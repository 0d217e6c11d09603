#include "datafile/file_checks.hpp"

#include "datafile/errno_codes.hpp"
#include "datafile/io_error.hpp"

#include <cerrno>

#include <linux/fs.h>

namespace tesmira {

std::int32_t unopenableKindCode(const struct stat &status) noexcept
{
    if (S_ISFIFO(status.st_mode))
        return IoCode::InvalidFunction;
    // The code of ENXIO, which opening a socket's name gives.
    if (S_ISSOCK(status.st_mode))
        return IoCode::NotReady;
    // A folder opens for reading only, but holds no bytes to read; opened for writing, the system
    // refuses it with the same code.
    if (S_ISDIR(status.st_mode))
        return IoCode::AccessDenied;
    return IoCode::None;
}

std::int32_t readOnlyCode(const SystemCalls &calls, int handle, const struct stat &status) noexcept
{
    if (S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0)
        return IoCode::AccessDenied;
    if (S_ISBLK(status.st_mode)) {
        // The system opens a device set read-only (losetup -r, blockdev --setro) for writing and
        // refuses only each write.
        int readOnly = 0;
        if (calls.ioctl(handle, BLKROGET, &readOnly) == -1)
            return windowsErrorFromErrno(errno);
        if (readOnly != 0)
            return IoCode::AccessDenied;
    }
    return IoCode::None;
}

std::int32_t boundNameCode(const SystemCalls &calls, int folder, const std::string &name,
                           int handle) noexcept
{
    struct stat open = {};
    if (calls.fstat(handle, &open) == -1)
        return windowsErrorFromErrno(errno);
    // A file deleted by another program (no link left) is caught here too: its name is gone or
    // names a new file. On Linux the byte would land in a file that the user no longer reaches
    // by its name, or that vanishes with the last handle.
    struct stat named = {};
    if (calls.fstatat(folder, name.c_str(), &named, 0) == -1) {
        const int error = errno;
        return error == ENOENT || error == ENOTDIR ? IoCode::FileNotFound
                                                   : windowsErrorFromErrno(error);
    }
    if (named.st_dev != open.st_dev || named.st_ino != open.st_ino)
        return IoCode::FileNotFound;
    return IoCode::None;
}

} // namespace tesmira
