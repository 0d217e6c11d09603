#pragma once

// A loop device over an image file, for the tests that need a block device (Linux, as root).

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testing {

// `call` and the system's reason for the last failure (errno).
inline QString systemError(const char *call)
{
    return QString::fromLatin1(call) + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::strerror(errno));
}

// A loop device over the open image file `backing`, read-only when `readOnly` (as losetup
// --read-only attaches it), that detaches itself once its last user lets go of it: this
// handle, then whatever opened or mounted it since.
class LoopDevice
{
public:
    explicit LoopDevice(int backing, bool readOnly = false)
    {
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control == -1) {
            error = systemError("/dev/loop-control");
            return;
        }
        // Another program may take the free device first: then the next free one is asked for.
        for (int attempt = 0; attempt < 20 && error.isEmpty(); ++attempt) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) {
                error = systemError("LOOP_CTL_GET_FREE");
                break;
            }
            const QString path = QStringLiteral("/dev/loop%1").arg(number);
            const int handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
            if (handle == -1) {
                error = systemError(qPrintable(path));
                break;
            }
            loop_config config = {};
            config.fd = static_cast<__u32>(backing);
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR | (readOnly ? LO_FLAGS_READ_ONLY : 0);
            if (::ioctl(handle, LOOP_CONFIGURE, &config) == 0) {
                m_handle = handle;
                device = path;
                break;
            }
            if (errno != EBUSY)
                error = systemError("LOOP_CONFIGURE");
            ::close(handle);
        }
        ::close(control);
        if (device.isEmpty() && error.isEmpty())
            error = QStringLiteral("other programs took every free one first");
    }
    ~LoopDevice()
    {
        if (m_handle == -1)
            return;
        // The flag that setReadOnly() sets stays on the device after it is detached; cleared, so
        // that whoever attaches it next gets a writable device.
        if (m_setReadOnly) {
            const int writable = 0;
            ::ioctl(m_handle, BLKROSET, &writable);
        }
        ::close(m_handle);
    }
    LoopDevice(const LoopDevice &) = delete;
    LoopDevice &operator=(const LoopDevice &) = delete;

    // Makes the attached device read-only, as blockdev --setro does. Returns why it cannot,
    // empty when it could.
    QString setReadOnly()
    {
        const int readOnly = 1;
        if (::ioctl(m_handle, BLKROSET, &readOnly) != 0)
            return systemError("BLKROSET");
        m_setReadOnly = true;
        return {};
    }

    QString device; // empty when none could be attached
    QString error;

private:
    int m_handle = -1;
    bool m_setReadOnly = false;
};

} // namespace testing
