#include "datafile/system_calls.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tesmira {

SystemCalls SystemCalls::posix() noexcept
{
    SystemCalls calls;
    // openat and ioctl take variable arguments, so they cannot be taken by address as they are.
    calls.openat
        = [](int folder, const char *path, int flags) { return ::openat(folder, path, flags); };
    calls.close = ::close;
    calls.fstat = ::fstat;
    calls.fstatat = ::fstatat;
    calls.lseek = ::lseek;
    calls.read = ::read;
    calls.write = ::write;
    calls.fdatasync = ::fdatasync;
    calls.ioctl = [](int fd, unsigned long request, void *argument) {
        return ::ioctl(fd, request, argument);
    };
    return calls;
}

} // namespace tesmira
