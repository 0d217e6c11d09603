// Opening files from the menu and paging through them with the track bar.

#include "test_support.hpp"

#include "app/title_bar.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#include "largest_file.hpp"
#include "special_files.hpp"
#endif

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <sys/stat.h>

using testing::FormFixture;

namespace {

// The whole page at `pageStart` of a file of `size` bytes holding 0, 1, ... 7Fh, 0, 1, ...
QList<QStringList> shownCountingPage(qint64 pageStart, qint64 size)
{
    return testing::shownPage(pageStart, size,
                              [](qint64 offset) { return static_cast<char>(offset & 0x7F); });
}

QByteArray countingAscii(qsizetype length)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i & 0x7F);
    return bytes;
}

// What the Open command is given after a file was open.
enum class Refused { MissingFile, Fifo, FifoWithWaitingWriter, Socket };

} // namespace

Q_DECLARE_METATYPE(Refused)

class TestOpenPaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // A file of a page or less: the Open shows its bytes and blank cells past its end, End pages
    // to the row of its last byte, and nothing pages beyond that.
    void smallFileShowsItsBytesAndPagesToItsLastRow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("lastRow");
        QTest::addColumn<QString>("lastRowAddress");
        QTest::newRow("empty") << QByteArray() << qint64 {0} << QStringLiteral("000000h");
        QTest::newRow("one byte") << QByteArray("A") << qint64 {0} << QStringLiteral("000000h");
        QTest::newRow("a page and a byte")
            << countingAscii(257) << qint64 {256} << QStringLiteral("000100h");
        QTest::newRow("300 bytes, the last row short")
            << countingAscii(300) << qint64 {288} << QStringLiteral("000120h");
    }

    void smallFileShowsItsBytesAndPagesToItsLastRow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, lastRow);
        QFETCH(QString, lastRowAddress);
        const auto byteAt = [&bytes](qint64 offset) { return bytes.at(offset); };
        const qint64 size = bytes.size();
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("small.bin"), bytes);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.form->accessibleName(),
                 QStringLiteral("Открыт файл %1 размер %2 байт")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(size));
        QVERIFY(f.trackBar()->isEnabled());
        QCOMPARE(f.trackBarMax(), size - 1);
        QCOMPARE(f.trackBarPosition(), 0);
        QCOMPARE(f.page(), testing::shownPage(0, size, byteAt));

        f.trackBarKey(Qt::Key_End);
        QCOMPARE(f.trackBarPosition(), lastRow);
        QCOMPARE(f.cell(0, 1), lastRowAddress);
        QCOMPARE(f.page(), testing::shownPage(lastRow, size, byteAt));
        f.trackBarKey(Qt::Key_PageDown);
        QCOMPARE(f.trackBarPosition(), lastRow);
        QCOMPARE(f.page(), testing::shownPage(lastRow, size, byteAt));
        QVERIFY(f.answerer.boxes.isEmpty());
    }

#ifndef _WIN32
    // Names that would break or reorder the caption open as any other; the caption, and the
    // window's name that a screen reader reads, show those characters as codes and the size as
    // the file's, and the file's bytes show and stay as they are.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line feed")
            << QStringLiteral("a\nb.bin") << QStringLiteral("a<U+000A>b.bin");
        QTest::newRow("tab") << QStringLiteral("a\tb.bin") << QStringLiteral("a<U+0009>b.bin");
        QTest::newRow("right-to-left override") << QString::fromUtf16(u"report\u202Enib.exe")
                                                << QStringLiteral("report<U+202E>nib.exe");
        QTest::newRow("unclosed isolate")
            << QString::fromUtf16(u"x\u2067.bin") << QStringLiteral("x<U+2067>.bin");
        QTest::newRow("Hebrew") << QString::fromUtf16(u"שלום.bin")
                                << QString::fromUtf16(u"שלום.bin");
        QTest::newRow("zero-width space")
            << QString::fromUtf16(u"a\u200B.bin") << QStringLiteral("a<U+200B>.bin");
        QTest::newRow("a code spelt out")
            << QStringLiteral("a<U+000A>b.bin") << QStringLiteral("a<U+003C>U+000A>b.bin");
        QTest::newRow("Qt's modified mark")
            << QStringLiteral("x[*].bin") << QStringLiteral("x[*].bin");
    }

    void hostileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        FormFixture f;
        // Wide enough for each caption whole, whatever the font's widths.
        f.form->resize(3000, f.form->height());
        const QString path = f.openFile(name, "abc");
        QVERIFY(f.answerer.boxes.isEmpty());
        const QString caption = QStringLiteral("Открыт файл ") + QFileInfo(path).path()
            + QLatin1Char('/') + shown + QStringLiteral(" размер 3 байт");
        // The title as the window system has it, after Qt's reading of "[*]".
        QCOMPARE(f.form->windowHandle()->title(), caption);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.form.get())->text(QAccessible::Name),
                 caption);
        QCOMPARE(f.cell(1, 1), QStringLiteral("61"));
        QCOMPARE(testing::readBytes(path), QByteArray("abc"));
    }
#endif

    // A caption too long for the title bar loses the middle of the name, never the size: the
    // title fits the bar at the window's width and follows it, while a screen reader still gets
    // the whole caption.
    void longNameKeepsTheSizeInView()
    {
        FormFixture f;
        // A name that holds a size of its own, which would push the true one out of view.
        const QString name = QStringLiteral("report.bin размер 1024 байт") + QString(180, u'-');
        const QString path = QDir::toNativeSeparators(f.openFile(name, "12345"));
        const QString whole = QStringLiteral("Открыт файл %1 размер 5 байт").arg(path);
        QCOMPARE(f.form->accessibleName(), whole);
        QVERIFY(!tesmira::titleFits(*f.form, whole));
        const QString title = f.form->windowHandle()->title();
        QVERIFY2(tesmira::titleFits(*f.form, title), qPrintable(title));
        // The caption's start and end, "…" in place of the rest.
        QCOMPARE(title.count(u'…'), 1);
        const QString start = title.section(u'…', 0, 0);
        const QString end = title.section(u'…', 1);
        QVERIFY2(whole.startsWith(start) && start.size() > 20, qPrintable(title));
        QVERIFY2(whole.endsWith(end) && end.size() > 20, qPrintable(title));

        f.form->resize(f.form->width() + 200, f.form->height());
        TESMIRA_TRY_COMPARE(f.form->windowHandle()->title().size() > title.size(), true);
        QVERIFY(tesmira::titleFits(*f.form, f.form->windowHandle()->title()));
        f.form->resize(4000, f.form->height());
        TESMIRA_TRY_COMPARE(f.form->windowHandle()->title(), whole);
        QCOMPARE(f.form->accessibleName(), whole);
    }

    // The user's paging steps from page start 256 of a 4 KiB file: (key, page start shown).
    void pagingSteps_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("line toward the end keeps the page") << 256LL << int(Qt::Key_Down) << 256LL;
        QTest::newRow("line toward the start, one row back") << 256LL << int(Qt::Key_Up) << 240LL;
        QTest::newRow("line toward the start at 0") << 0LL << int(Qt::Key_Up) << 0LL;
        QTest::newRow("page toward the end") << 256LL << int(Qt::Key_PageDown) << 288LL;
        QTest::newRow("page toward the start") << 256LL << int(Qt::Key_PageUp) << 224LL;
        QTest::newRow("page toward the start near 0") << 16LL << int(Qt::Key_PageUp) << 0LL;
        QTest::newRow("page toward the end near the end")
            << 4080LL << int(Qt::Key_PageDown) << 4080LL;
        QTest::newRow("to the start") << 256LL << int(Qt::Key_Home) << 0LL;
        QTest::newRow("to the end") << 256LL << int(Qt::Key_End) << 4080LL;
    }

    void pagingSteps()
    {
        QFETCH(qint64, start);
        QFETCH(int, key);
        QFETCH(qint64, shown);
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        f.moveTrackBarTo(start);
        QCOMPARE(f.trackBarPosition(), start);

        f.trackBarKey(static_cast<Qt::Key>(key));
        QCOMPARE(f.trackBarPosition(), shown);
        QCOMPARE(f.page(), shownCountingPage(shown, 4096));
        QVERIFY(f.answerer.boxes.isEmpty());
    }

    // A position set between rows is rounded down and the thumb snaps there.
    void unalignedPositionRoundsDown()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        f.moveTrackBarTo(37);
        QCOMPARE(f.trackBarPosition(), 32);
        QCOMPARE(f.cell(0, 1), QStringLiteral("000020h"));
    }

    void dragToTheEnd()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        tesmira::TrackBar *bar = f.trackBar();
        // Grab the thumb at the top and drag it well past the bottom of the groove.
        const QPoint thumb(bar->width() / 2, 12);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(bar, QPoint(thumb.x(), bar->height() / 2));
        QTest::mouseMove(bar, QPoint(thumb.x(), bar->height() + 50));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.x(), bar->height() + 50));
        QCOMPARE(f.trackBarPosition(), 4080);
        QCOMPARE(f.page(), shownCountingPage(4080, 4096));
    }

    // Large files open at once and page to their very end; offsets get as many digits as needed.
    void largeSparseFiles_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("lastRow");
        QTest::newRow("16 MiB") << (16LL << 20) << QStringLiteral("FFFFF0h");
        QTest::newRow("16 MiB and a row") << (16LL << 20) + 16 << QStringLiteral("1000000h");
        QTest::newRow("3 GiB") << (3LL << 30) << QStringLiteral("BFFFFFF0h");
        QTest::newRow("64 GiB") << (64LL << 30) << QStringLiteral("FFFFFFFF0h");
    }

    void largeSparseFiles()
    {
        QFETCH(qint64, size);
        QFETCH(QString, lastRow);
        FormFixture f;
        const QString path = f.path(QStringLiteral("sparse.bin"));
        testing::makeSparseFile(path, size, 'H', 'T');
        f.open(path);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.form->accessibleName(),
                 QStringLiteral("Открыт файл ") + QDir::toNativeSeparators(path)
                     + QStringLiteral(" размер ") + QString::number(size)
                     + QStringLiteral(" байт"));
        QCOMPARE(f.trackBarMax(), size - 1);
        QCOMPARE(f.cell(1, 1), QStringLiteral("48"));

        f.trackBarKey(Qt::Key_End);
        QCOMPARE(f.trackBarPosition(), size - 16);
        QCOMPARE(f.cell(0, 1), lastRow);
        QCOMPARE(f.cell(16, 1), QStringLiteral("54"));
        QCOMPARE(f.cell(17, 1), QString(15, QChar(0)) + QLatin1Char('T'));
        QCOMPARE(f.cell(1, 2), QStringLiteral(" "));
    }

    // The text column holds each byte's own character; it is drawn and read to a screen reader
    // with visible placeholders for the characters that have no glyph.
    void textColumnCharacters()
    {
        FormFixture f;
        f.openFile(QStringLiteral("text.bin"),
                   QByteArray("\xC0\xE0\xA8\xB8\x98\x00Zz\x7F\x09", 10));
        const QString expected = QStringLiteral("АаЁё") + QChar(0x98) + QChar(0)
            + QStringLiteral("Zz") + QChar(0x7F) + QChar(9);
        QCOMPARE(f.cell(17, 1), expected);

        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(f.grid());
        QVERIFY(grid && grid->tableInterface());
        QAccessibleInterface *cell = grid->tableInterface()->cellAt(1, 17);
        QVERIFY(cell);
        const QString read = cell->text(QAccessible::Name);
        QCOMPARE(read.size(), expected.size());
        QCOMPARE(read.left(4), QStringLiteral("АаЁё"));
        QCOMPARE(read.mid(6, 2), QStringLiteral("Zz"));
        for (const int placeholder : {4, 5, 8, 9}) {
            QVERIFY2(read[placeholder] != expected[placeholder] && read[placeholder].isPrint(),
                     qPrintable(QString::number(placeholder)));
        }
    }

    void cancelledOpenChangesNothing()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        f.trackBarKey(Qt::Key_PageDown);
        const QString caption = f.form->windowTitle();
        const auto page = f.page();

        f.open(QString());
        QCOMPARE(f.answerer.dialogsShown, 2);
        QCOMPARE(f.form->windowTitle(), caption);
        QCOMPARE(f.trackBarPosition(), 32);
        QCOMPARE(f.page(), page);
        f.trackBarKey(Qt::Key_PageDown);
        QCOMPARE(f.cell(0, 1), QStringLiteral("000040h"));
        QVERIFY(f.answerer.boxes.isEmpty());
    }

    // The dialog starts with the file chosen the time before.
    void dialogKeepsThePreviousChoice()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("first.bin"), "x");
        f.open(QString());
        // With the system's separators, backslashes on Windows; the dialog shows it as its own.
        QCOMPARE(f.openDialog()->FileName, QDir::toNativeSeparators(path));
        QVERIFY(f.openDialog()->dialog());
        QCOMPARE(f.openDialog()->dialog()->selectedFiles().value(0), path);
    }

    // One file type, shown as "*", that matches every file.
    void dialogShowsOneFilter()
    {
        FormFixture f;
        f.open(QString());
        QFileDialog *dialog = f.openDialog()->dialog();
        QVERIFY(dialog);
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->currentText(), QStringLiteral("*"));
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    }

    void reopeningTheOpenFile()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        f.trackBarKey(Qt::Key_End);
        f.open(path);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.trackBarPosition(), 0);
        QCOMPARE(f.page(), shownCountingPage(0, 4096));
    }

    // Paged beyond the end of the next file: the position drops to its last offset, then to 0.
    void smallerFileWhilePagedBeyondItsEnd()
    {
        FormFixture f;
        f.openFile(QStringLiteral("big.bin"), countingAscii(4096));
        f.trackBarKey(Qt::Key_End);
        QCOMPARE(f.trackBarPosition(), 4080);

        f.openFile(QStringLiteral("small.bin"), QByteArray(100, 'q'));
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(f.trackBarMax(), 99);
        QCOMPARE(f.trackBarPosition(), 0);
        QCOMPARE(f.page(), testing::shownPage(0, 100, [](qint64) { return 'q'; }));
    }

    // A FIFO and a socket are Linux objects; the missing file among them is openFailures' too.
#ifndef _WIN32
    // A failed Open leaves the window as it was; the next step fails with 103 and changes no cell.
    // A FIFO or a socket is refused before anything is opened: a program waiting to write into
    // the FIFO goes on waiting for its real reader.
    void failedOpenAfterASuccessfulOne_data()
    {
        QTest::addColumn<Refused>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << Refused::MissingFile << QStringLiteral("File not found.");
        QTest::newRow("a FIFO") << Refused::Fifo << QStringLiteral("I/O error 1.");
        QTest::newRow("a FIFO with a writer waiting")
            << Refused::FifoWithWaitingWriter << QStringLiteral("I/O error 1.");
        QTest::newRow("a socket") << Refused::Socket << QStringLiteral("I/O error 21.");
    }

    void failedOpenAfterASuccessfulOne()
    {
        QFETCH(Refused, refused);
        QFETCH(QString, message);
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        f.trackBarKey(Qt::Key_PageDown);
        const QString caption = f.form->windowTitle();
        const auto page = f.page();

        const QString name = f.path(QStringLiteral("refused"));
        const std::string encodedName = QFile::encodeName(name).toStdString();
        std::unique_ptr<testing::FifoWriter> writer;
        if (refused == Refused::Fifo || refused == Refused::FifoWithWaitingWriter)
            QCOMPARE(::mkfifo(encodedName.c_str(), 0600), 0);
        if (refused == Refused::FifoWithWaitingWriter) {
            writer = std::make_unique<testing::FifoWriter>(encodedName);
            QVERIFY(QTest::qWaitFor([&writer] { return writer->waitsInOpen(); }));
        }
        if (refused == Refused::Socket)
            testing::makeSocketName(encodedName);

        f.open(name);
        QCOMPARE(f.answerer.texts(), QStringList {message});
        QCOMPARE(f.form->windowTitle(), caption);
        QCOMPARE(f.page(), page);
        QVERIFY(f.trackBar()->isEnabled());
        QCOMPARE(f.trackBarMax(), 4095);
        QCOMPARE(f.trackBarPosition(), 32);
        QCOMPARE(f.openDialog()->FileName, name);
        if (writer) {
            QVERIFY(writer->waitsInOpen());
            int exitCode = -1;
            QCOMPARE(writer->receive(exitCode), QByteArray(testing::FifoWriter::Message));
            QCOMPARE(exitCode, 0);
        }

        f.trackBar()->setFocus();
        QTest::keyPress(f.trackBar(), Qt::Key_Down);
        QCOMPARE(f.answerer.texts().value(1), QStringLiteral("I/O error 103."));
        QCOMPARE(f.page(), page);
        QCOMPARE(f.trackBarPosition(), 32);
    }
#endif

    // Open failures show the file layer's message and leave everything as it was.
    void openFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << QStringLiteral("missing.bin") << QStringLiteral("File not found.");
        QTest::newRow("missing folder")
            << QStringLiteral("nowhere/missing.bin") << QStringLiteral("Invalid filename.");
        QTest::newRow("read-only file")
            << QStringLiteral("readonly.bin") << QStringLiteral("File access denied.");
#ifndef _WIN32
        QTest::newRow("a pipe") << QStringLiteral("pipe") << QStringLiteral("I/O error 1.");
        QTest::newRow("a socket") << QStringLiteral("socket") << QStringLiteral("I/O error 21.");
#endif
    }

    void openFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        FormFixture f;
        const QString readOnly = f.file(QStringLiteral("readonly.bin"), "ro");
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
#ifndef _WIN32
        QCOMPARE(::mkfifo(QFile::encodeName(f.path(QStringLiteral("pipe"))).constData(), 0600), 0);
        testing::makeSocketName(QFile::encodeName(f.path(QStringLiteral("socket"))).toStdString());
#endif

        f.open(f.path(name));
        QCOMPARE(f.answerer.texts(), QStringList {message});
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        QVERIFY(!f.trackBar()->isEnabled());
        QCOMPARE(f.cell(1, 1), QString());
        QCOMPARE(f.cell(0, 1), QString());
    }

    // Another program shortens the file: the rows before the missing byte are shown, the rest of
    // the page keeps what it showed before.
    void fileShortenedWhileShown()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        const auto before = f.page();
        QVERIFY(QFile::resize(path, 72));

        // The error box takes the key's release, as it does for a user.
        f.trackBar()->setFocus();
        QTest::keyPress(f.trackBar(), Qt::Key_PageDown);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("Read beyond end of file.")});
        const auto after = f.page();
        QCOMPARE(after[0], shownCountingPage(32, 4096)[0]);
        QCOMPARE(after[1], shownCountingPage(32, 4096)[1]);
        QStringList third = before[2];
        third[0] = QStringLiteral("000040h");
        for (int col = 1; col <= 8; ++col)
            third[col] = QString::asprintf("%02X", 0x40 + col - 1);
        QCOMPARE(after[2], third);
        QCOMPARE(after.mid(3), before.mid(3));
    }

#ifndef _WIN32
    // The Open command's size queries: when the first fails, the window still shows the earlier
    // file as it was; when the second fails, the caption names the new file already, but the
    // track bar and the page are the earlier file's.
    void sizeQueryFailures_data()
    {
        QTest::addColumn<int>("failingQuery");
        QTest::newRow("first") << 1;
        QTest::newRow("second") << 2;
    }

    void sizeQueryFailures()
    {
        QFETCH(int, failingQuery);
        FormFixture f;
        f.openFile(QStringLiteral("first.bin"), countingAscii(4096));
        f.trackBarKey(Qt::Key_PageDown);
        const QString caption = f.form->accessibleName();
        const auto page = f.page();
        const QString second = f.file(QStringLiteral("second.bin"), QByteArray(300, 'x'));

        testing::failCalls(f.form->DataFile, testing::FailingCall::SizeQuery, failingQuery, EIO);
        f.open(second);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 1117.")});
        QCOMPARE(f.form->accessibleName(),
                 failingQuery == 1 ? caption
                                   : QStringLiteral("Открыт файл ") + second
                         + QStringLiteral(" размер 300 байт"));
        QCOMPARE(f.form->FileLength, failingQuery == 1 ? 4096u : 300u);
        QCOMPARE(f.trackBarMax(), 4095);
        QCOMPARE(f.trackBarPosition(), 32);
        QCOMPARE(f.page(), page);
        QCOMPARE(f.form->DataFile.state(), tesmira::DataFile::State::Open);
    }

    // A seek that fails in the middle of a page: the rows above it and the failing row's address
    // and earlier bytes show the new page, everything after it what the grid showed before.
    void seekFailureInTheMiddleOfAPage()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        const auto before = f.page();
        // One seek to the page start, then one before each byte: the 40th is the one of row 3's
        // seventh byte.
        testing::failCalls(f.form->DataFile, testing::FailingCall::Seek, 40, EIO);
        // The error box takes the key's release, as it does for a user.
        f.trackBar()->setFocus();
        QTest::keyPress(f.trackBar(), Qt::Key_PageDown);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 1117.")});
        const auto after = f.page();
        const auto shown = shownCountingPage(32, 4096);
        QCOMPARE(after.mid(0, 2), shown.mid(0, 2));
        QStringList third = before[2];
        third[0] = QStringLiteral("000040h");
        for (int col = 1; col <= 6; ++col)
            third[col] = shown[2][col];
        QCOMPARE(after[2], third);
        QCOMPARE(after.mid(3), before.mid(3));
    }

    // The largest file Linux allows: its last page shows its bytes, and the rows past its end
    // their addresses, which go on past 2^63 without wrapping; the selection names them too.
    void topOfTheOffsetRange()
    {
        testing::LargestFile largest;
        if (!largest.make())
            QSKIP("no tmpfs folder at /dev/shm takes a file of 2^63 - 1 bytes");
        FormFixture f;
        f.open(largest.path());
        QVERIFY(f.answerer.boxes.isEmpty());
        // The whole caption; the title bar's own, shortened for its room, keeps the size too.
        QCOMPARE(f.form->accessibleName(),
                 QStringLiteral("Открыт файл ") + largest.path()
                     + QStringLiteral(" размер 9223372036854775807 байт"));
        QVERIFY(f.form->windowTitle().endsWith(QStringLiteral(" размер 9223372036854775807 байт")));
        QCOMPARE(f.trackBarMax(), testing::LargestFile::size - 1);

        f.trackBarKey(Qt::Key_End);
        QCOMPARE(f.answerer.texts(), QStringList {});
        QCOMPARE(f.trackBarPosition(), testing::LargestFile::size - 15);
        QStringList last {QStringLiteral("7FFFFFFFFFFFFFF0h")};
        for (int col = 1; col <= 15; ++col)
            last << QStringLiteral("00");
        last << QStringLiteral(" ") << QString(15, QChar(0));
        QCOMPARE(f.row(1), last);
        QCOMPARE(f.row(2),
                 QStringList {QStringLiteral("8000000000000000h")}
                     + QStringList(16, QStringLiteral(" ")) + QStringList {QString()});
        QCOMPARE(f.cell(0, 16), QStringLiteral("80000000000000E0h"));
        QCOMPARE(f.cell(17, 16), QString());

        f.clickCell(15, 1);
        QCOMPARE(f.selectLabel()->text(), QStringLiteral("Выделен байт 7FFFFFFFFFFFFFFEh"));
        f.clickCell(17, 16);
        QCOMPARE(f.selectLabel()->text(), QStringLiteral("Выделен байт 80000000000000F0h"));

        f.trackBarKey(Qt::Key_PageUp);
        QCOMPARE(f.cell(0, 1), QStringLiteral("7FFFFFFFFFFFFFD0h"));
        QCOMPARE(f.cell(16, 3), QStringLiteral(" "));
        QVERIFY(f.answerer.boxes.isEmpty());
    }
#endif

    // A failure during a drag ends the drag before the error box is shown.
    void failureDuringADragEndsIt()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("file4k.bin"), countingAscii(4096));
        QVERIFY(QFile::resize(path, 0));
        tesmira::TrackBar *bar = f.trackBar();
        const QPoint thumb(bar->width() / 2, 12);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(bar, QPoint(thumb.x(), bar->height() / 2));
        QCOMPARE(f.answerer.texts().value(0), QStringLiteral("Read beyond end of file."));
        const qsizetype shown = f.answerer.boxes.size();
        const qint64 position = bar->range().Position();

        QTest::mouseMove(bar, QPoint(thumb.x(), bar->height() - 5));
        QCOMPARE(bar->range().Position(), position);
        QCOMPARE(f.answerer.boxes.size(), shown);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.x(), bar->height() - 5));
    }
};

QTEST_MAIN(TestOpenPaging)
#include "tst_open_paging.moc"
