#pragma once

// Special files for the tests: a Unix socket's name, and a FIFO with another program waiting to
// write into it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QtGlobal>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing {

// Leaves the name of a Unix socket at `path`; the name stays after the socket itself is closed.
inline void makeSocketName(const std::string &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        qFatal("the path %s is too long for a socket", path.c_str());
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle == -1
        || ::bind(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        qFatal("socket: %s", std::strerror(errno));
    ::close(handle);
}

// A child process that opens a FIFO for writing, which blocks until someone opens it for
// reading, and then writes Message into it: a program feeding a pipe.
class FifoWriter
{
public:
    static constexpr const char *Message = "sent";

    explicit FifoWriter(const std::string &fifo)
        : m_fifo(fifo)
        , m_pid(::fork())
    {
        if (m_pid == -1)
            qFatal("fork: %s", std::strerror(errno));
        if (m_pid == 0) {
            // Only async-signal-safe calls here: the parent may have threads.
            const int handle = ::open(fifo.c_str(), O_WRONLY);
            if (handle == -1)
                ::_exit(1);
            const std::size_t length = std::strlen(Message); // async-signal-safe
            ::_exit(::write(handle, Message, length) == static_cast<ssize_t>(length) ? 0 : 2);
        }
    }

    FifoWriter(const FifoWriter &) = delete;
    FifoWriter &operator=(const FifoWriter &) = delete;

    ~FifoWriter()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Whether the child sits in its open call, waiting for a reader. A woken child is no longer
    // blocked in a system call, so this turns false at once.
    [[nodiscard]] bool waitsInOpen() const
    {
        if (m_pid <= 0)
            return false;
        QFile syscall(QStringLiteral("/proc/%1/syscall").arg(m_pid));
        if (!syscall.open(QIODevice::ReadOnly))
            return false;
        const QByteArray number = syscall.readLine().split(' ').value(0).trimmed();
        bool isNumber = false;
        const long call = number.toLong(&isNumber);
        return isNumber && call == SYS_openat;
    }

    // Opens the FIFO for reading, as the writer's real partner, and returns what the writer sent
    // before it ended (within a few seconds); the child is reaped, `exitCode` says how it ended
    // (-1 when it did not end by itself).
    QByteArray receive(int &exitCode)
    {
        QByteArray received;
        exitCode = -1;
        const int handle = ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (handle == -1)
            return received;
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            pollfd ready {handle, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            std::array<char, 64> buffer {};
            const ssize_t count = ::read(handle, buffer.data(), buffer.size());
            if (count > 0)
                received.append(buffer.data(), count);
            else if (count == 0)
                break; // the writer closed its end
        }
        ::close(handle);
        int status = 0;
        while (!deadline.hasExpired()) {
            const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid) {
                m_pid = -1;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            ::poll(nullptr, 0, 10);
        }
        return received;
    }

private:
    std::string m_fifo;
    pid_t m_pid = -1;
};

} // namespace testing
