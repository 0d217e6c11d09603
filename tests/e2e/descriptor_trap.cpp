// Preloaded into the program by the end-to-end test of a process that runs out of file
// descriptors. The first time the program opens the file that DESCRIPTOR_TRAP_PATH names other
// than for reading alone (as the Open command does, to resolve the name and to write; the file
// dialog only reads it), the library takes every free descriptor before the open goes on, so that
// the real open fails with EMFILE as in a process that has too many files open. SIGUSR1 gives
// them all back.

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): sigaction is POSIX's, not <csignal>'s
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_armed {true};
// The descriptors taken, and how many; the signal handler closes them.
int *g_taken = nullptr;
std::atomic<long> g_takenCount {0};

void giveBack(int /*signal*/) noexcept
{
    const int savedErrno = errno;
    const long count = g_takenCount.exchange(0);
    for (long i = 0; i < count; ++i)
        ::close(g_taken[i]);
    errno = savedErrno;
}

// Takes every free descriptor, as duplicates of one the process already has or opens now.
void takeEveryDescriptor() noexcept
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    g_taken = static_cast<int *>(std::calloc(limit.rlim_cur, sizeof(int)));
    if (!g_taken)
        return;
    const int source = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (source == -1)
        return;
    long count = 0;
    g_taken[count++] = source;
    for (int fd; (fd = ::fcntl(source, F_DUPFD_CLOEXEC, 0)) != -1;)
        g_taken[count++] = fd;
    g_takenCount = count;
}

bool isTrapPath(const char *path) noexcept
{
    const char *trap = std::getenv("DESCRIPTOR_TRAP_PATH");
    return trap && path && std::strcmp(path, trap) == 0;
}

void springTrap(const char *path, int flags) noexcept
{
    if ((flags & (O_ACCMODE | O_PATH)) != O_RDONLY && isTrapPath(path) && g_armed.exchange(false))
        takeEveryDescriptor();
}

mode_t modeArgument(int flags, va_list arguments) noexcept
{
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        return static_cast<mode_t>(va_arg(arguments, unsigned int));
    return 0;
}

// Springs the trap, then runs the C library's own `name`, which takes `leading` before the path.
template<typename... Leading>
int openThrough(const char *name, const char *path, int flags, mode_t mode,
                Leading... leading) noexcept
{
    springTrap(path, flags);
    using Open = int (*)(Leading..., const char *, int, ...);
    const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
    return open(leading..., path, flags, mode);
}

[[gnu::constructor]] void install() noexcept
{
    struct sigaction action = {};
    action.sa_handler = giveBack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, nullptr);
}

} // namespace

// The program's open calls (it is built without _FILE_OFFSET_BITS, so never the "64" ones), each
// with its optional mode argument, and their fortified forms.
extern "C" {

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openThrough("open", path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openThrough("openat", path, flags, mode, folder);
}

// What a program built with _FORTIFY_SOURCE calls for an open without a mode argument.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, which this stands in for
int __open_2(const char *path, int flags)
{
    springTrap(path, flags);
    const auto open = reinterpret_cast<int (*)(const char *, int)>(::dlsym(RTLD_NEXT, "__open_2"));
    return open(path, flags);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): as __open_2
int __openat_2(int folder, const char *path, int flags)
{
    springTrap(path, flags);
    const auto open
        = reinterpret_cast<int (*)(int, const char *, int)>(::dlsym(RTLD_NEXT, "__openat_2"));
    return open(folder, path, flags);
}
}
