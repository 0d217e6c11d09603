// A window that opens every file for reading only (-r, --read-only): its caption, its Opens from
// the dialog and from outside the window, a file on a read-only mount, and both writes refused
// at their first byte, writing nothing.

#include "test_support.hpp"

#include "app/open_with.hpp"
#include "app/title_bar.hpp"
#include "view/native_file_name.hpp"

#ifndef _WIN32
#include "read_only_mount.hpp"
#include "special_files.hpp"

#include <sys/stat.h>
#endif

#include <QDir>
#include <QFileInfo>

using testing::FormFixture;

namespace {

const QString readOnlyMark = QStringLiteral(" (только чтение)");

// The caption of a file opened for reading only, as the window's name for a screen reader holds
// it whole.
QString readOnlyCaption(const QString &path, qint64 size)
{
    return QStringLiteral("Открыт файл %1 размер %2 байт")
               .arg(QDir::toNativeSeparators(path))
               .arg(size)
        + readOnlyMark;
}

// The main window set to open for reading only, as -r sets it.
struct ReadOnlyWindow : FormFixture
{
    ReadOnlyWindow() { form->setOpenAccess(tesmira::DataFile::Access::ReadOnly); }
};

// How a write is asked for.
enum class Write { Byte, Page, BytePastTheEnd };

// Asks for the write: a byte typed at offset 1, or past the end, and written alone; or the page
// written with a cell typed into.
void write(FormFixture &f, Write how)
{
    if (how == Write::BytePastTheEnd) {
        f.typeInto(5, 16, QStringLiteral("41"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        return;
    }
    f.typeInto(2, 1, QStringLiteral("41"));
    QTest::mouseClick(how == Write::Byte ? f.writeByteButton() : f.writePageButton(),
                      Qt::LeftButton);
}

// Both writes asked for in turn: each refused with its own box, the file left as it was, and the
// grid keeping the typed text.
void checkWritesRefused(FormFixture &f, const QString &path, const QByteArray &bytes)
{
    for (const Write how : {Write::Byte, Write::Page}) {
        f.answerer.boxes.clear();
        // Offscreen no window manager hands the activation back after the box.
        f.activate();
        write(f, how);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("File access denied.")});
        QCOMPARE(testing::readBytes(path), bytes);
        QCOMPARE(f.cell(2, 1), QStringLiteral("41"));
    }
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestReadOnly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // A file opened for reading only shows as any file does, its caption says so, and each
    // write is refused at its first byte with the file layer's "File access denied.", writing
    // nothing: not the byte, not the page, nor a byte past the end that would lengthen the file.
    void writesRefused_data()
    {
        QTest::addColumn<Write>("how");
        QTest::newRow("the single write") << Write::Byte;
        QTest::newRow("the page write") << Write::Page;
        QTest::newRow("the single write past the end") << Write::BytePastTheEnd;
    }

    void writesRefused()
    {
        QFETCH(Write, how);
        ReadOnlyWindow f;
        const QByteArray bytes = testing::countingBytes(200);
        const QString path = f.openFile(QStringLiteral("data.bin"), bytes);
        QCOMPARE(f.form->accessibleName(), readOnlyCaption(path, 200));
        QVERIFY(f.form->windowHandle()->title().endsWith(QStringLiteral(" байт") + readOnlyMark));
        QCOMPARE(f.page().first(8),
                 testing::shownPage(0, 200, [](qint64 o) { return char(o); }).first(8));

        write(f, how);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("File access denied.")});
        QCOMPARE(testing::readBytes(path), bytes);
        QCOMPARE(QFileInfo(path).size(), 200);
    }

    // Every Open of the window is for reading only: the dialog's, a later one, and one from
    // outside the window (the command line's and a drop's); opening for writing again, the window
    // writes the same file.
    void everyOpenOfTheWindow()
    {
        ReadOnlyWindow f;
        const QByteArray bytes = testing::countingBytes(40);
        const QString first = f.openFile(QStringLiteral("first.bin"), bytes);
        const QString second = f.openFile(QStringLiteral("second.bin"), bytes);
        QCOMPARE(f.form->accessibleName(), readOnlyCaption(second, 40));
        checkWritesRefused(f, second, bytes);

        tesmira::openSoon(*f.form, tesmira::nativeFileName(first));
        TESMIRA_TRY_COMPARE(f.form->accessibleName(), readOnlyCaption(first, 40));
        checkWritesRefused(f, first, bytes);

        f.form->setOpenAccess(tesmira::DataFile::Access::ReadWrite);
        f.activate();
        f.open(first);
        QCOMPARE(
            f.form->accessibleName(),
            QStringLiteral("Открыт файл %1 размер 40 байт").arg(QDir::toNativeSeparators(first)));
        f.answerer.boxes.clear();
        f.typeInto(2, 1, QStringLiteral("41"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(first).at(1), '\x41');
    }

    // A name too long for the title bar loses the middle of the name; the size and the mark of
    // reading only stay in view.
    void theMarkStaysInAShortenedTitle()
    {
        ReadOnlyWindow f;
        const QString path = f.openFile(QString(200, u'n'), "12345");
        const QString whole = readOnlyCaption(path, 5);
        QCOMPARE(f.form->accessibleName(), whole);
        QVERIFY(!tesmira::titleFits(*f.form, whole));
        const QString title = f.form->windowHandle()->title();
        QVERIFY2(tesmira::titleFits(*f.form, title), qPrintable(title));
        QCOMPARE(title.count(u'…'), 1);
        QVERIFY2(title.endsWith(QStringLiteral("n размер 5 байт") + readOnlyMark),
                 qPrintable(title));
    }

#ifndef _WIN32
    // What the system refuses to read as a file stays refused: a FIFO and a socket's name.
    void fifoAndSocketRefused()
    {
        ReadOnlyWindow f;
        const QString fifo = f.path(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString socket = f.path(QStringLiteral("socket"));
        testing::makeSocketName(QFile::encodeName(socket).toStdString());
        f.open(fifo);
        f.open(socket);
        QCOMPARE(f.answerer.texts(),
                 (QStringList {QStringLiteral("I/O error 1."), QStringLiteral("I/O error 21.")}));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        QVERIFY(!f.trackBar()->isEnabled());
    }

    // A file on a read-only mount (a bind mount made read-only, as root): opened for writing it is
    // refused; the window of reading only shows it, refuses both writes, and opens the next file
    // from the dialog for reading only too. The file stays as it was.
    void aFileOnAReadOnlyMount()
    {
        FormFixture f;
        QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("files")));
        QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("mounted")));
        const QByteArray bytes = testing::countingBytes(300);
        const QString original = f.file(QStringLiteral("files/data.bin"), bytes);
        f.file(QStringLiteral("files/next.bin"), bytes.left(50));
        const testing::ReadOnlyMount mount(QFile::encodeName(f.path("files")).toStdString(),
                                           QFile::encodeName(f.path("mounted")).toStdString());
        if (!mount.error.empty())
            QSKIP(mount.error.c_str());
        const QString mounted = f.path(QStringLiteral("mounted/data.bin"));

        f.open(mounted);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("File access denied.")});
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));

        f.form->setOpenAccess(tesmira::DataFile::Access::ReadOnly);
        f.answerer.boxes.clear();
        f.activate();
        f.open(mounted);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.form->accessibleName(), readOnlyCaption(mounted, 300));
        QCOMPARE(f.cell(0, 16), QStringLiteral("0000F0h"));
        QCOMPARE(f.cell(16, 16), QStringLiteral("FF"));
        checkWritesRefused(f, original, bytes);

        const QString next = f.path(QStringLiteral("mounted/next.bin"));
        f.open(next);
        QCOMPARE(f.form->accessibleName(), readOnlyCaption(next, 50));
        checkWritesRefused(f, next, bytes.left(50));
        QCOMPARE(testing::readBytes(original), bytes);
    }
#endif
};

QTEST_MAIN(TestReadOnly)
#include "tst_read_only.moc"
