#pragma once

// The file layer's system calls made to fail on purpose: one kind of call fails from its n-th
// call on, counted from the moment the plan is put in place, the way a disk that goes away
// fails everything after some point.

#include "datafile/data_file.hpp"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {

// The calls a plan can make fail. SizeQuery is the question for the length of the handle opened
// for reading and writing, which the file layer asks only to take the file's size and before
// each write; Flush the flush of the written bytes to the medium.
enum class FailingCall { SizeQuery, Seek, Read, Write, Flush };

namespace failing {
inline FailingCall call = FailingCall::Seek;
inline int callsLeft = 0; // calls of that kind that still succeed
inline int error = EIO;
inline int openHandle = -1; // the last handle opened for reading and writing
inline int flushes = 0; // the flushes asked for since the plan was put in place
inline int flushError = 0; // when not 0, every flush fails with it, whatever the plan

// True when this call of `kind` is to fail; errno is then set.
inline bool fails(FailingCall kind)
{
    if (kind != call)
        return false;
    if (callsLeft > 0) {
        --callsLeft;
        return false;
    }
    errno = error;
    return true;
}
} // namespace failing

// Puts the plan in place on `file`: every call of `kind` from the `failFrom`-th on (1 is the
// next one) fails with errno `error`; all other calls are the system's. Flushes are counted.
inline void failCalls(tesmira::DataFile &file, FailingCall kind, int failFrom, int error)
{
    failing::call = kind;
    failing::callsLeft = failFrom - 1;
    failing::error = error;
    failing::flushes = 0;
    failing::flushError = 0;
    tesmira::SystemCalls calls = tesmira::SystemCalls::posix();
    calls.openat = [](int folder, const char *path, int flags) {
        const int handle = ::openat(folder, path, flags);
        if ((flags & O_ACCMODE) == O_RDWR)
            failing::openHandle = handle;
        return handle;
    };
    // A closed handle's number is soon another's (the next Open's first handle, say), which must
    // not count as the open file's.
    calls.close = [](int fd) {
        if (fd == failing::openHandle)
            failing::openHandle = -1;
        return ::close(fd);
    };
    calls.fstat = [](int fd, struct stat *status) {
        return fd == failing::openHandle && failing::fails(FailingCall::SizeQuery)
            ? -1
            : ::fstat(fd, status);
    };
    calls.lseek = [](int fd, off_t offset, int whence) {
        return failing::fails(FailingCall::Seek) ? off_t {-1} : ::lseek(fd, offset, whence);
    };
    calls.read = [](int fd, void *buffer, std::size_t count) {
        return failing::fails(FailingCall::Read) ? ssize_t {-1} : ::read(fd, buffer, count);
    };
    calls.write = [](int fd, const void *buffer, std::size_t count) {
        return failing::fails(FailingCall::Write) ? ssize_t {-1} : ::write(fd, buffer, count);
    };
    calls.fdatasync = [](int fd) {
        ++failing::flushes;
        if (failing::flushError != 0) {
            errno = failing::flushError;
            return -1;
        }
        return failing::fails(FailingCall::Flush) ? -1 : ::fdatasync(fd);
    };
    file.setSystemCalls(calls);
}

// Counts the flushes of `file`, every call the system's own.
inline void countFlushes(tesmira::DataFile &file)
{
    failCalls(file, FailingCall::Flush, std::numeric_limits<int>::max(), 0);
}

} // namespace testing
