#pragma once

#include <cstddef>

#include <sys/stat.h>
#include <sys/types.h>

namespace tesmira {

// Every POSIX call the file layer makes, the checks it adds included. Tests replace single entries
// to make a call fail or transfer short where the operating system gives no honest way to; the
// program always uses the real ones.
struct SystemCalls
{
    // Both resolve a relative `path` in the folder `folder`, a descriptor.
    int (*openat)(int folder, const char *path, int flags) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*fstat)(int fd, struct stat *status) = nullptr;
    int (*fstatat)(int folder, const char *path, struct stat *status, int flags) = nullptr;
    off_t (*lseek)(int fd, off_t offset, int whence) = nullptr;
    ssize_t (*read)(int fd, void *buffer, std::size_t count) = nullptr;
    ssize_t (*write)(int fd, const void *buffer, std::size_t count) = nullptr;
    int (*fdatasync)(int fd) = nullptr;
    // ioctl with a pointer argument, the only kind the file layer asks.
    int (*ioctl)(int fd, unsigned long request, void *argument) = nullptr;

    // The calls of the running system.
    [[nodiscard]] static SystemCalls posix() noexcept;
};

} // namespace tesmira
