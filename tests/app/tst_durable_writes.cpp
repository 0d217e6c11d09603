// The write commands on a real kernel, run as root: ext4 on loop devices. Right after each write
// command its bytes are in the image under the file system, not only in the kernel's cache; on a
// thin volume (ext4 on a sparse image whose tmpfs is full) a write into a hole of the file is an
// error box. Everything is mounted in a mount namespace of the test's own, over loop devices that
// detach themselves once unmounted, so that no mount and no device outlives the test however it
// ends: a killed test's namespace goes with it, and its mounts and devices with that.

#include "test_support.hpp"

#include "command.hpp"
#include "loop_device.hpp"

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::FormFixture;

using testing::systemError;

namespace {

constexpr qsizetype KiB = 1024;
constexpr qint64 MiB = qint64 {1} << 20;

// Why this process cannot mount file systems of its own; empty when it can.
QString g_whyNoMounts;

// Moves the process into a mount namespace of its own, whose mounts nobody else sees and which
// ends with the process. Called before any thread exists, so that every later thread is in it
// too. Returns why it cannot, empty when it could.
QString enterMountNamespace()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root, to attach loop devices and mount file systems");
    if (::unshare(CLONE_NEWNS) != 0)
        return systemError("unshare(CLONE_NEWNS)");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("mount --make-rprivate /");
    return {};
}

// A sparse file to back a loop device, kept open to read back what the device wrote into it. Its
// name is removed at once: the handles keep it, and nothing is left behind.
class ImageFile
{
public:
    ImageFile(const QString &path, qint64 size)
        : m_handle(::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600))
    {
        if (m_handle == -1 || ::ftruncate(m_handle, size) != 0)
            error = systemError("the image file");
        ::unlink(QFile::encodeName(path).constData());
    }
    ~ImageFile()
    {
        if (m_handle != -1)
            ::close(m_handle);
    }
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;

    [[nodiscard]] int handle() const { return m_handle; }

    // The byte at `offset` as the device left it; -1 when it cannot be read.
    [[nodiscard]] int byteAt(qint64 offset) const
    {
        unsigned char byte = 0;
        return ::pread(m_handle, &byte, 1, offset) == 1 ? byte : -1;
    }

    QString error;

private:
    int m_handle;
};

// A file system mounted on a folder made for it, lazily unmounted when it goes: whatever still
// holds a file open on it keeps it until then.
class Mount
{
public:
    Mount(const QString &source, const QString &folder, const char *type, const char *options)
    {
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("cannot make ") + folder;
            return;
        }
        if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(folder).constData(),
                    type, 0, options)
            != 0) {
            error = systemError("mount");
            return;
        }
        m_folder = folder;
    }
    ~Mount()
    {
        if (!m_folder.isEmpty())
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;

    [[nodiscard]] QString path(const QString &name) const { return m_folder + u'/' + name; }

    QString error;

private:
    QString m_folder;
};

// Makes an ext4 file system on `device` with every table and the journal written out at once,
// nothing left for the kernel to fill in later. Returns why it could not, empty when it could.
QString makeExt4(const QString &device)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"));
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.ext4"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }
    if (program.isEmpty())
        return QStringLiteral("no mkfs.ext4 (e2fsprogs) here");
    const testing::CommandRun mkfs = testing::runCommand(
        program,
        {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
         QStringLiteral("nodiscard,lazy_itable_init=0,lazy_journal_init=0"), device});
    if (!mkfs.succeeded)
        return QStringLiteral("mkfs.ext4: ") + mkfs.output;
    return {};
}

// ext4 on a loop device over a new sparse image file, mounted on a folder made for it.
class Ext4Volume
{
public:
    Ext4Volume(const QString &imagePath, qint64 size, const QString &folder)
        : image(imagePath, size)
        , m_loop(image.handle())
    {
        if (!image.error.isEmpty()) {
            error = image.error;
        } else if (m_loop.device.isEmpty()) {
            unavailable = QStringLiteral("no loop device can be attached: ") + m_loop.error;
        } else {
            error = makeExt4(m_loop.device);
            if (error.isEmpty()) {
                m_mount = std::make_unique<Mount>(m_loop.device, folder, "ext4", "");
                error = m_mount->error;
            }
        }
    }

    // The path of `name` on the volume.
    [[nodiscard]] QString path(const QString &name) const { return m_mount->path(name); }

    const ImageFile image;
    QString unavailable; // why the machine offers no loop device, empty when it does
    QString error; // why the volume could not be made otherwise

private:
    const testing::LoopDevice m_loop;
    std::unique_ptr<Mount> m_mount;
};

// Writes `bytes` into a new file at `path`, sized `size` (a hole after the bytes), and has them
// on the device before it returns.
QString writeSynced(const QString &path, const QByteArray &bytes, qint64 size)
{
    const int handle
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = handle != -1
        && ::write(handle, bytes.constData(), std::size_t(bytes.size())) == bytes.size()
        && ::ftruncate(handle, size) == 0 && ::fsync(handle) == 0;
    QString error = written ? QString() : systemError("writing the test's file");
    if (handle != -1)
        ::close(handle);
    return error;
}

// Where the byte at `offset` of the file at `path` lies on its device, asked of the file system
// (FIBMAP, root only, which writes the file's cache back first); -1 when it does not say.
qint64 deviceOffset(const QString &path, qint64 offset)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    int block = 0;
    if (handle != -1 && ::fstat(handle, &status) == 0) {
        block = static_cast<int>(offset / status.st_blksize);
        if (::ioctl(handle, FIBMAP, &block) != 0)
            block = 0;
    }
    if (handle != -1)
        ::close(handle);
    return block > 0 ? qint64 {block} * status.st_blksize + offset % status.st_blksize : -1;
}

// Fills `volume` to its last byte with a file of its own. Returns why it could not, empty when
// it could.
QString fill(const Mount &volume)
{
    const int handle = ::open(QFile::encodeName(volume.path(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle == -1)
        return systemError("the filler");
    const QByteArray chunk(64 * KiB, 'f');
    while (::write(handle, chunk.constData(), std::size_t(chunk.size())) > 0) { }
    const int error = errno;
    ::close(handle);
    errno = error;
    return error == ENOSPC ? QString() : systemError("filling the volume");
}

} // namespace

class TestDurableWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!g_whyNoMounts.isEmpty())
            QSKIP(qPrintable(g_whyNoMounts));
        tesmira::initApplication();
    }

    // ext4 on a loop device over an image file: right after each write command, pressed on the
    // window, the bytes it wrote are in the image, where a power cut leaves them; before, a byte
    // written without a flush is not.
    void bytesInTheImageAfterEachWrite()
    {
        QTemporaryDir scratch;
        const Ext4Volume volume(scratch.filePath(QStringLiteral("disk.img")), 32 * MiB,
                                scratch.filePath(QStringLiteral("volume")));
        if (!volume.unavailable.isEmpty())
            QSKIP(qPrintable(volume.unavailable));
        QVERIFY2(volume.error.isEmpty(), qPrintable(volume.error));
        const ImageFile &image = volume.image;
        const QString path = volume.path(QStringLiteral("data.bin"));
        const QByteArray bytes = testing::countingBytes(64 * KiB);
        const QString written = writeSynced(path, bytes, bytes.size());
        QVERIFY2(written.isEmpty(), qPrintable(written));
        const qint64 start = deviceOffset(path, 0);
        QVERIFY(start > 0);
        QCOMPARE(deviceOffset(path, 255), start + 255);
        QCOMPARE(image.byteAt(start + 3), 0x03);

        // Without a flush a byte stays in the cache for now; were it in the image at once, this
        // test could not tell a flush from none. (Asking where a byte lies writes the file's
        // cache back: it is asked first.)
        constexpr qint64 unflushed = 0x8000;
        const qint64 unflushedAt = deviceOffset(path, unflushed);
        {
            QFile other(path);
            QVERIFY(other.open(QIODevice::ReadWrite) && other.seek(unflushed));
            QCOMPARE(other.write("\xEE", 1), 1);
        }
        if (image.byteAt(unflushedAt) == 0xEE)
            QSKIP("the kernel wrote a byte back to the image at once: no flush needed here");

        FormFixture f;
        f.open(path);
        QVERIFY(f.answerer.boxes.isEmpty());
        f.typeInto(4, 1, QStringLiteral("7a"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.cell(4, 1), QStringLiteral("7A"));
        QCOMPARE(image.byteAt(start + 3), 0x7A);

        f.typeInto(1, 2, QStringLiteral("5b"));
        f.typeInto(16, 16, QStringLiteral("6c"));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.cell(16, 16), QStringLiteral("6C"));
        QCOMPARE(image.byteAt(start + 16), 0x5B);
        QCOMPARE(image.byteAt(start + 255), 0x6C);
    }

    // ext4 on a thin volume, a sparse image on a tmpfs that is then filled up: a byte written
    // into a hole of the file finds no room under the file system once the kernel writes it
    // back. Each write command's flush learns it and shows the error box; the page display does
    // not run, so the grid keeps the typed text.
    void writeIntoAHoleOfAFullThinVolume()
    {
        QTemporaryDir scratch;
        const Mount backing(QStringLiteral("tmpfs"), scratch.filePath(QStringLiteral("backing")),
                            "tmpfs", "size=16m");
        QVERIFY2(backing.error.isEmpty(), qPrintable(backing.error));
        const Ext4Volume volume(backing.path(QStringLiteral("thin.img")), 64 * MiB,
                                scratch.filePath(QStringLiteral("volume")));
        if (!volume.unavailable.isEmpty())
            QSKIP(qPrintable(volume.unavailable));
        QVERIFY2(volume.error.isEmpty(), qPrintable(volume.error));
        const QString path = volume.path(QStringLiteral("holes.bin"));
        const QString written = writeSynced(path, testing::countingBytes(4096), MiB);
        QVERIFY2(written.isEmpty(), qPrintable(written));
        const QString filled = fill(backing);
        QVERIFY2(filled.isEmpty(), qPrintable(filled));

        FormFixture f;
        f.open(path);
        QVERIFY(f.answerer.boxes.isEmpty());
        f.moveTrackBarTo(0x80000);
        QCOMPARE(f.cell(0, 1), QStringLiteral("080000h"));
        f.typeInto(2, 1, QStringLiteral("7e"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        // The loop driver hands the tmpfs's ENOSPC up as it is on newer kernels (112, as a full
        // disk); older ones make every failure of the backing file EIO (1117, a device fault).
        const QStringList noRoom {QStringLiteral("I/O error 112."),
                                  QStringLiteral("I/O error 1117.")};
        QCOMPARE(f.answerer.boxes.size(), 1);
        const QString message = f.answerer.texts().constFirst();
        QVERIFY2(noRoom.contains(message), qPrintable(message));
        QCOMPARE(f.cell(2, 1), QStringLiteral("7e"));

        f.activate();
        f.moveTrackBarTo(0xC0000);
        QCOMPARE(f.cell(0, 1), QStringLiteral("0C0000h"));
        f.typeInto(3, 1, QStringLiteral("7f"));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList({message, message}));
        QCOMPARE(f.cell(3, 1), QStringLiteral("7f"));
    }
};

int main(int argc, char *argv[])
{
    g_whyNoMounts = enterMountNamespace();
    // What QTEST_MAIN does for a widgets test, after the one step that has to come first.
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestDurableWrites test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_durable_writes.moc"
