#include "datafile/system_calls.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tesmira {

SystemCalls SystemCalls::posix() noexcept
{
    SystemCalls calls;
    // open and ioctl take variable arguments, so they cannot be taken by address as they are.
    calls.open = [](const char *path, int flags) { return ::open(path, flags); };
    calls.close = ::close;
    calls.fstat = ::fstat;
    calls.stat = ::stat;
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
