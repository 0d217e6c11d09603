#include "datafile/errno_codes.hpp"

#include "datafile/io_error.hpp"

#include <array>
#include <cerrno>

namespace tesmira {

namespace {

struct ErrnoTranslation
{
    int errnoValue;
    std::int32_t code;
};

// How the system's failures read in the Windows numbering of the program's messages.
// Anything not listed is a general failure (31).
constexpr std::array errnoTranslations {
    // No such file; Open turns it into PathNotFound when a folder on the path is missing.
    ErrnoTranslation {ENOENT, IoCode::FileNotFound},
    // A file's name used as a folder on the path.
    ErrnoTranslation {ENOTDIR, IoCode::PathNotFound},
    // The process's own table of open files is full.
    ErrnoTranslation {EMFILE, IoCode::TooManyOpenFiles},
    // The system-wide table of open files is full.
    ErrnoTranslation {ENFILE, IoCode::TooManyOpenFiles},
    // The user may not write the file or search a folder on the path.
    ErrnoTranslation {EACCES, IoCode::AccessDenied},
    // The file is immutable or append-only, or the operation is not permitted.
    ErrnoTranslation {EPERM, IoCode::AccessDenied},
    // The file lies on a read-only medium or mount.
    ErrnoTranslation {EROFS, IoCode::AccessDenied},
    // The name is that of a folder.
    ErrnoTranslation {EISDIR, IoCode::AccessDenied},
    // The handle is not (or no longer) valid.
    ErrnoTranslation {EBADF, IoCode::InvalidHandle},
    // The kernel ran out of memory for the call.
    ErrnoTranslation {ENOMEM, IoCode::NotEnoughMemory},
    // Nothing behind the name can be opened: a socket, a device without a driver or medium.
    ErrnoTranslation {ENXIO, IoCode::NotReady},
    // The device does not support the operation or is gone.
    ErrnoTranslation {ENODEV, IoCode::NotReady},
    // The file is a running program's executable, so nobody may write it.
    ErrnoTranslation {ETXTBSY, IoCode::SharingViolation},
    // The device is held exclusively by someone else (a mounted disk, for one).
    ErrnoTranslation {EBUSY, IoCode::SharingViolation},
    // No space left on the device.
    ErrnoTranslation {ENOSPC, IoCode::DiskFull},
    // The user's disk quota is used up.
    ErrnoTranslation {EDQUOT, IoCode::DiskFull},
    // The system refuses the name or the argument.
    ErrnoTranslation {EINVAL, IoCode::InvalidName},
    // The name is not valid in the file system's encoding.
    ErrnoTranslation {EILSEQ, IoCode::InvalidName},
    // The path or one of its parts is longer than the system allows.
    ErrnoTranslation {ENAMETOOLONG, IoCode::FilenameTooLong},
    // The file would grow beyond the largest size the file system or process allows.
    ErrnoTranslation {EFBIG, IoCode::FileTooLarge},
    // No data yet on a non-blocking pipe or device.
    ErrnoTranslation {EAGAIN, IoCode::NoData},
    // The same condition under its other name, a distinct value on some systems.
    ErrnoTranslation {EWOULDBLOCK, IoCode::NoData},
    // The device reported a hardware or transfer fault.
    ErrnoTranslation {EIO, IoCode::IoDevice},
    // Too many symbolic links on the path, or a loop among them.
    ErrnoTranslation {ELOOP, IoCode::CannotResolveName},
    // The object has no position: a seek on a pipe or socket.
    ErrnoTranslation {ESPIPE, IoCode::InvalidFunction},
};

} // namespace

std::int32_t windowsErrorFromErrno(int errnoValue) noexcept
{
    for (const ErrnoTranslation &translation : errnoTranslations) {
        if (translation.errnoValue == errnoValue)
            return translation.code;
    }
    return IoCode::GeneralFailure;
}

} // namespace tesmira
