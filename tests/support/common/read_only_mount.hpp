#pragma once

// A read-only mount for the tests, made by root in a mount namespace of the test's own (Linux).

#include <cerrno>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QtGlobal>

namespace testing {

// A folder mounted again read-only at another place (mount --bind, then mount -o
// remount,bind,ro), in a mount namespace of this thread's own: the mount is seen by nothing
// outside this test process and goes with it, however the test ends. Needs root.
class ReadOnlyMount
{
public:
    ReadOnlyMount(const std::string &folder, const std::string &mountPoint)
        : m_mountPoint(mountPoint)
    {
        if (::geteuid() != 0) {
            error = "a mount needs root, and this test runs as user " + std::to_string(::geteuid());
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            error = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        if (::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            error = std::string("mount --bind: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
            != 0)
            error = std::string("mount -o remount,bind,ro: ") + std::strerror(errno);
    }
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;
    ~ReadOnlyMount()
    {
        if (m_mounted && ::umount2(m_mountPoint.c_str(), MNT_DETACH) != 0)
            qWarning("umount %s: %s", m_mountPoint.c_str(), std::strerror(errno));
    }

    std::string error; // why the mount could not be made; empty once it is
private:
    std::string m_mountPoint;
    bool m_mounted = false;
};

} // namespace testing
