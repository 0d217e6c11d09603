// Writing a byte or the whole page back into the file from the main window.

#include "test_support.hpp"

#include "child_job.hpp"

#include "datafile/data_file.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#include "largest_file.hpp"
#include "name_change.hpp"
#endif

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <sys/resource.h>
#endif

using testing::FormFixture;

namespace {

const QByteArray twentyBytes("ABCDEFGHIJKLMNOPQRST");

// `size` bytes A to Z, A to Z, ...: none is 00h or a value the tests write.
QByteArray letters(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 offset = 0; offset < size; ++offset)
        bytes[offset] = static_cast<char>('A' + offset % 26);
    return bytes;
}

// A text typed into a grid cell, and a byte the file holds afterwards.
struct TypedCell
{
    int col;
    int row;
    const char *text;
};

struct WrittenByte
{
    qint64 offset;
    int value;
};

#ifndef _WIN32
using testing::NameChange;

// The child of writePastTheFileSizeLimit, which runs under the limit.
constexpr const char *underFileSizeLimitJob = "under-the-file-size-limit";
constexpr rlim_t fileSizeLimit = 20;
#endif

} // namespace

Q_DECLARE_METATYPE(TypedCell)
Q_DECLARE_METATYPE(WrittenByte)

class TestWriteButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // The single write puts the new value at the selected offset and nothing anywhere else, and
    // the page is read back from the file; the labels keep saying what it wrote (their start
    // texts until a cell is selected or a value entered). `actions` are cells typed into in
    // order, or only clicked when their text is empty; `keys` page with the track bar first.
    void singleWrite_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<TypedCell>>("actions");
        QTest::addColumn<WrittenByte>("written");
        QTest::addColumn<QString>("selectLabel");
        QTest::addColumn<QString>("editLabel");
        QTest::newRow("nothing selected or typed: 00h at offset 0")
            << qint64 {20} << QList<int> {} << QList<TypedCell> {} << WrittenByte {0, 0x00}
            << "SelectLabel"
            << "EditByteLabel";
        QTest::newRow("a typed value")
            << qint64 {20} << QList<int> {} << QList<TypedCell> {{4, 1, "7a"}}
            << WrittenByte {3, 0x7A} << "Выделен байт 000003h"
            << "Новое значение байта 7Ah";
        QTest::newRow("a blank cell past the end: the file grows")
            << qint64 {20} << QList<int> {} << QList<TypedCell> {{5, 2, "5e"}}
            << WrittenByte {20, 0x5E} << "Выделен байт 000014h"
            << "Новое значение байта 5Eh";
        QTest::newRow("the text column: the first byte of the next row")
            << qint64 {20} << QList<int> {} << QList<TypedCell> {{17, 1, ""}}
            << WrittenByte {16, 0x00} << "Выделен байт 000010h"
            << "EditByteLabel";
        QTest::newRow("values typed into other cells: only the selected offset changes")
            << qint64 {20} << QList<int> {}
            << QList<TypedCell> {{1, 1, "11"}, {2, 1, "22"}, {3, 1, ""}} << WrittenByte {2, 0x22}
            << "Выделен байт 000002h"
            << "Новое значение байта 22h";
        QTest::newRow("after paging: the offset of the cell on the page shown")
            << qint64 {4096} << QList<int> {Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp}
            << QList<TypedCell> {{3, 2, "3c"}} << WrittenByte {0xFC2, 0x3C}
            << "Выделен байт 000FC2h"
            << "Новое значение байта 3Ch";
    }

    void singleWrite()
    {
        QFETCH(qint64, size);
        QFETCH(QList<int>, keys);
        QFETCH(QList<TypedCell>, actions);
        QFETCH(WrittenByte, written);
        QFETCH(QString, selectLabel);
        QFETCH(QString, editLabel);
        FormFixture f;
        const QByteArray bytes = letters(size);
        const QString path = f.openFile(QStringLiteral("data.bin"), bytes);
        for (const int key : keys)
            f.trackBarKey(Qt::Key(key));
        const qint64 pageStart = f.trackBarPosition();
        for (const TypedCell &cell : actions) {
            if (*cell.text == '\0')
                f.clickCell(cell.col, cell.row);
            else
                f.typeInto(cell.col, cell.row, QString::fromLatin1(cell.text));
        }
        // The click takes the focus from the editor, which settles the value before the write.
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QByteArray expected = bytes;
        if (written.offset == size)
            expected.append('\0');
        expected[written.offset] = static_cast<char>(written.value);
        QCOMPARE(testing::readBytes(path), expected);
        // What the file now holds, up to the length it had when it was opened.
        QCOMPARE(f.page(), testing::shownPage(pageStart, size, [&expected](qint64 offset) {
                     return expected.at(offset);
                 }));
        QCOMPARE(f.trackBarMax(), size - 1);
        QCOMPARE(f.selectLabel()->text(), selectLabel);
        QCOMPARE(f.editByteLabel()->text(), editLabel);

        // The same byte goes to the same place again.
        testing::writeBytes(path, bytes);
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(testing::readBytes(path), expected);
    }

    // Enter or Space on a focused write button writes, as a click does; the focus reached the
    // button from the grid with Tab, which settled the typed value.
    void keysOnAFocusedWriteButton_data()
    {
        QTest::addColumn<bool>("pageWrite");
        QTest::addColumn<int>("key");
        QTest::newRow("byte, Enter") << false << int(Qt::Key_Return);
        QTest::newRow("byte, keypad Enter") << false << int(Qt::Key_Enter);
        QTest::newRow("byte, Space") << false << int(Qt::Key_Space);
        QTest::newRow("page, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("page, Space") << true << int(Qt::Key_Space);
    }

    void keysOnAFocusedWriteButton()
    {
        QFETCH(bool, pageWrite);
        QFETCH(int, key);
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(4, 1, QStringLiteral("7a"));
        QWidget *button = pageWrite ? f.writePageButton() : f.writeByteButton();
        for (int tab = 0; tab < 4 && QApplication::focusWidget() != button; ++tab)
            QTest::keyClick(f.form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(testing::readBytes(path), twentyBytes);

        QTest::keyClick(f.form->windowHandle(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(f.answerer.boxes.isEmpty());
        QByteArray expected = twentyBytes;
        expected[3] = '\x7A';
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(4, 1), QStringLiteral("7A"));
    }

    // Enter in the grid commits the editor and writes nothing; no button has the focus.
    void enterInTheGridWritesNothing()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(4, 1, QStringLiteral("7a"));
        QTest::keyClick(f.form->windowHandle(), Qt::Key_Return);
        QCOMPARE(f.editByteLabel()->text(), QStringLiteral("Новое значение байта 7Ah"));
        QTest::keyClick(f.form->windowHandle(), Qt::Key_Return);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), twentyBytes);
    }

    void pageWriteOfAnUnchangedPage()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        const auto page = f.page();
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), twentyBytes);
        // cppcheck-suppress knownConditionTrueFalse ; the click's page display filled it again
        QCOMPARE(f.page(), page);
    }

    // Edited cells are converted; cells past the end, the text column and the address column
    // are never written.
    void pageWriteOfEditedCells()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(2, 1, QStringLiteral("zz"));
        f.typeInto(3, 1, QStringLiteral("1FF"));
        f.typeInto(17, 1, QStringLiteral("00"));
        f.typeInto(6, 2, QStringLiteral("66"));
        f.typeInto(1, 3, QStringLiteral("77"));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QByteArray expected = twentyBytes;
        expected[1] = '\0';
        expected[2] = '\xFF';
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(2, 1), QStringLiteral("00"));
        QCOMPARE(f.cell(3, 1), QStringLiteral("FF"));
        QCOMPARE(f.cell(6, 2), QStringLiteral(" "));
        QCOMPARE(f.cell(17, 1).size(), 16);
    }

    // Before any file is open both buttons fail at once and the grid keeps its texts.
    void writesBeforeAnyFile_data()
    {
        QTest::addColumn<bool>("page");
        QTest::newRow("single write") << false;
        QTest::newRow("page write") << true;
    }

    void writesBeforeAnyFile()
    {
        QFETCH(bool, page);
        FormFixture f;
        f.typeInto(1, 1, QStringLiteral("ab"));
        QTest::mouseClick(page ? f.writePageButton() : f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 103.")});
        QCOMPARE(f.cell(1, 1), QStringLiteral("ab"));
        QCOMPARE(f.cell(0, 1), QString());
    }

    // The Linux file layer's faults: a failing system call, a full device, a file deleted,
    // renamed or replaced while open (Windows refuses all three), a file-size limit.
#ifndef _WIN32
    // A failure in the middle of a page write: the bytes before it are written, the ones after
    // it are not, and the grid keeps what the user typed.
    void failureInTheMiddleOfAPageWrite()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(1, 1, QStringLiteral("f1"));
        f.typeInto(2, 1, QStringLiteral("f2"));
        f.typeInto(5, 1, QStringLiteral("f5"));
        // The third write fails as on a full disk.
        testing::failCalls(f.form->DataFile, testing::FailingCall::Write, 3, ENOSPC);

        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 112.")});
        QCOMPARE(testing::readBytes(path), QByteArray("\xF1\xF2") + twentyBytes.mid(2));
        QCOMPARE(f.cell(1, 1), QStringLiteral("f1"));
        QCOMPARE(f.cell(5, 1), QStringLiteral("f5"));
    }

    // The flush that ends each write command fails as a thin volume, a device or a quota fails
    // it: the error box gives its message; the bytes went to the system, which reads them back,
    // but the page display does not run, so the grid keeps the texts the user typed (which the
    // page display would have turned into the file's upper-case digits).
    void flushFailure_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        for (const bool page : {false, true}) {
            const char *write = page ? "page write" : "single write";
            QTest::addRow("%s, a device fault (EIO)", write) << page << EIO << "I/O error 1117.";
            QTest::addRow("%s, no room on the medium (ENOSPC)", write)
                << page << ENOSPC << "I/O error 112.";
            QTest::addRow("%s, over quota (EDQUOT)", write) << page << EDQUOT << "I/O error 112.";
        }
    }

    void flushFailure()
    {
        QFETCH(bool, page);
        QFETCH(int, error);
        QFETCH(QString, message);
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(2, 1, QStringLiteral("5a"));
        f.typeInto(4, 1, QStringLiteral("7a"));
        testing::failCalls(f.form->DataFile, testing::FailingCall::Flush, 1, error);

        QTest::mouseClick(page ? f.writePageButton() : f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {message});
        QCOMPARE(testing::failing::flushes, 1);
        QByteArray expected = twentyBytes;
        expected[3] = '\x7A';
        if (page)
            expected[1] = '\x5A';
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(2, 1), QStringLiteral("5a"));
        QCOMPARE(f.cell(4, 1), QStringLiteral("7a"));
        QCOMPARE(f.cell(17, 1), QStringLiteral("ABCDEFGHIJKLMNOP"));
    }

    // Each write command flushes once, however many bytes it wrote, and not at all when it wrote
    // none; the page display then shows the file.
    void oneFlushPerCommand_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<QList<TypedCell>>("typed");
        QTest::addColumn<int>("flushes");
        QTest::newRow("single write") << false << QList<TypedCell> {{4, 1, "7a"}} << 1;
        QTest::newRow("page write of three typed cells")
            << true << QList<TypedCell> {{1, 1, "61"}, {2, 1, "62"}, {3, 2, "63"}} << 1;
        QTest::newRow("page write, nothing typed") << true << QList<TypedCell> {} << 0;
        QTest::newRow("page write, only a cell past the end typed")
            << true << QList<TypedCell> {{5, 2, "5e"}} << 0;
    }

    void oneFlushPerCommand()
    {
        QFETCH(bool, page);
        QFETCH(QList<TypedCell>, typed);
        QFETCH(int, flushes);
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        for (const TypedCell &cell : typed)
            f.typeInto(cell.col, cell.row, QString::fromLatin1(cell.text));
        testing::countFlushes(f.form->DataFile);

        QTest::mouseClick(page ? f.writePageButton() : f.writeByteButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::failing::flushes, flushes);
        const QByteArray bytes = testing::readBytes(path);
        QCOMPARE(f.page(), testing::shownPage(0, twentyBytes.size(), [&bytes](qint64 offset) {
                     return bytes.at(offset);
                 }));
    }

    // A page write that fails part-way flushes the bytes it wrote before the failure and shows
    // the write's own failure alone, also when that flush fails too; the grid keeps the texts.
    void failurePartWayFlushesTheBytesBefore_data()
    {
        QTest::addColumn<int>("flushError");
        QTest::newRow("the flush succeeds") << 0;
        QTest::newRow("the flush fails too") << EIO;
    }

    void failurePartWayFlushesTheBytesBefore()
    {
        QFETCH(int, flushError);
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(1, 1, QStringLiteral("f1"));
        f.typeInto(2, 1, QStringLiteral("f2"));
        testing::failCalls(f.form->DataFile, testing::FailingCall::Write, 2, ENOSPC);
        testing::failing::flushError = flushError;

        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 112.")});
        QCOMPARE(testing::failing::flushes, 1);
        QCOMPARE(testing::readBytes(path), QByteArray("\xF1") + twentyBytes.mid(1));
        QCOMPARE(f.cell(1, 1), QStringLiteral("f1"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("f2"));
    }

    // A full device refuses the write with its own error number.
    void diskFull()
    {
        FormFixture f;
        f.open(QStringLiteral("/dev/full"));
        QVERIFY(f.answerer.boxes.isEmpty());
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 112.")});
    }

    // A file deleted by another program while open: nothing is reported as written.
    void writeAfterTheFileWasDeleted()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        QVERIFY(QFile::remove(path));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        f.activate();
        f.typeInto(2, 1, QStringLiteral("7a"));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(
            f.answerer.texts(),
            QStringList({QStringLiteral("File not found."), QStringLiteral("File not found.")}));
        QCOMPARE(f.cell(1, 1), QStringLiteral("41"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("7a"));
    }

    // Another program renamed, replaced or unlinked the name: neither write reaches the file
    // the caption no longer names, nor the new file under that name; paging shows the open file.
    void writeAfterTheNameChanged_data()
    {
        QTest::addColumn<NameChange>("change");
        QTest::addColumn<bool>("page");
        QTest::addColumn<QString>("openFileNowAt");
        QTest::addColumn<QString>("newFile");
        struct Change
        {
            const char *name;
            NameChange change;
            const char *openFileNowAt;
            const char *newFile;
        };
        const std::array<Change, 4> changes {{
            {"renamed to a backup name", NameChange::RenamedAway, "dir/data.bin~", ""},
            {"replaced", NameChange::Replaced, "dir/data.bin~", "dir/data.bin"},
            {"folder renamed", NameChange::FolderRenamed, "moved/data.bin", ""},
            {"name unlinked, another hard link kept", NameChange::UnlinkedWithHardLinkKept,
             "dir/other.bin", ""},
        }};
        for (const Change &change : changes) {
            for (const bool page : {false, true}) {
                QTest::addRow("%s, %s write", change.name, page ? "page" : "byte")
                    << change.change << page << QString::fromLatin1(change.openFileNowAt)
                    << QString::fromLatin1(change.newFile);
            }
        }
    }

    void writeAfterTheNameChanged()
    {
        QFETCH(NameChange, change);
        QFETCH(bool, page);
        QFETCH(QString, openFileNowAt);
        QFETCH(QString, newFile);
        FormFixture f;
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("dir")));
        f.openFile(QStringLiteral("dir/data.bin"), twentyBytes);
        f.typeInto(2, 1, QStringLiteral("7a"));

        testing::changeName(change, f.folder.path(), "new");

        QTest::mouseClick(page ? f.writePageButton() : f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("File not found.")});
        QCOMPARE(testing::readBytes(f.path(openFileNowAt)), twentyBytes);
        if (!newFile.isEmpty())
            QCOMPARE(testing::readBytes(f.path(newFile)), QByteArray("new"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("7a"));

        f.trackBarKey(Qt::Key_Home);
        QCOMPARE(f.cell(2, 1), QStringLiteral("42"));
        QCOMPARE(f.answerer.boxes.size(), 1);
    }

    // Started with SIGXFSZ's default action, which would end the program, and run under
    // `ulimit -f`: a write past the limit fails with the system's EFBIG and the program goes on.
    // The test runs itself again as a child process (TestUnderFileSizeLimit), which lowers its
    // own limit.
    void writePastTheFileSizeLimit()
    {
        // The window's fonts are set up here first, so that a stale font cache is rewritten by
        // this process and not by the child, under the limit.
        const FormFixture fontsSetUp;
        const testing::ChildRun run = testing::runChildJob(underFileSizeLimitJob, {});
        QVERIFY2(run.exited && run.exitCode == 0, run.described().constData());
    }
#endif

    // The page write puts each typed cell at its own offset and nothing anywhere else: the page
    // start comes from the track bar, cells past the end are skipped, cells left alone are not
    // written.
    void pageWrites_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pageStart");
        QTest::addColumn<QList<TypedCell>>("typed");
        QTest::addColumn<QList<WrittenByte>>("written");
        QTest::newRow("first page")
            << qint64 {1024} << qint64 {0} << QList<TypedCell> {{1, 1, "aa"}, {16, 16, "bb"}}
            << QList<WrittenByte> {{0, 0xAA}, {255, 0xBB}};
        QTest::newRow("a later page")
            << qint64 {4096} << qint64 {0x520}
            << QList<TypedCell> {{1, 1, "11"}, {3, 2, "22"}, {16, 16, "1FF"}}
            << QList<WrittenByte> {{0x520, 0x11}, {0x532, 0x22}, {0x61F, 0xFF}};
        QTest::newRow("past 4 GiB in a sparse file")
            << (qint64 {5} << 30) << (qint64 {1} << 32) + 0x10
            << QList<TypedCell> {{1, 1, "44"}, {8, 9, "zz"}, {16, 16, "55"}}
            << QList<WrittenByte> {{(qint64 {1} << 32) + 0x10, 0x44},
                                   {(qint64 {1} << 32) + 0x10 + 0x87, 0x00},
                                   {(qint64 {1} << 32) + 0x10 + 0xFF, 0x55}};
        QTest::newRow("short last page")
            << qint64 {300} << qint64 {0x120}
            << QList<TypedCell> {{12, 1, "66"}, {13, 1, "77"}, {1, 2, "88"}}
            << QList<WrittenByte> {{299, 0x66}};
        QTest::newRow("only the text column typed")
            << qint64 {1024} << qint64 {0x40} << QList<TypedCell> {{17, 1, "zz"}}
            << QList<WrittenByte> {};
    }

    void pageWrites()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, pageStart);
        QFETCH(QList<TypedCell>, typed);
        QFETCH(QList<WrittenByte>, written);
        FormFixture f;
        const QString path = f.path(QStringLiteral("data.bin"));
        if (size > (qint64 {1} << 20))
            testing::makeSparseFile(path, size, 'H', 'T');
        else
            testing::writeBytes(path, testing::countingBytes(size));
        f.open(path);
        f.moveTrackBarTo(pageStart);
        QCOMPARE(f.cell(0, 1), QString::asprintf("%06llXh", pageStart));
        // The page and a row on either side of it, where a wrong offset would land first.
        const qint64 regionStart = std::max<qint64>(0, pageStart - 16);
        QByteArray expected = testing::readRegion(path, regionStart, 288);
        for (const WrittenByte &byte : written)
            expected[byte.offset - regionStart] = static_cast<char>(byte.value);
        const QByteArray head = testing::readRegion(path, 0, 64);

        for (const TypedCell &cell : typed)
            f.typeInto(cell.col, cell.row, QString::fromLatin1(cell.text));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readRegion(path, regionStart, 288), expected);
        if (regionStart >= 64)
            QCOMPARE(testing::readRegion(path, 0, 64), head);
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(f.cell(0, 1), QString::asprintf("%06llXh", pageStart));
    }

    // Another program shortens the open file and the page display stops part-way, leaving rows
    // of the earlier page in the grid: the page write puts none of them into the file, only what
    // the user typed since.
    void pageWriteAfterTheFileShrank_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("one value typed") << QStringLiteral("41");
    }

    void pageWriteAfterTheFileShrank()
    {
        QFETCH(QString, typed);
        FormFixture f;
        QByteArray bytes(1024, '\0');
        for (int offset = 0; offset < bytes.size(); ++offset)
            bytes[offset] = static_cast<char>(offset / 16);
        const QString path = f.openFile(QStringLiteral("file1k.bin"), bytes);
        QVERIFY(QFile::resize(path, 100));
        f.trackBar()->setFocus();
        QTest::keyPress(f.trackBar(), Qt::Key_PageDown);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("Read beyond end of file.")});
        QCOMPARE(f.cell(0, 6), QStringLiteral("000050h"));
        f.activate();

        QByteArray expected = bytes.left(100);
        if (!typed.isEmpty()) {
            f.typeInto(1, 1, typed);
            expected[32] = '\x41';
        }
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(testing::readBytes(path), expected);
    }

    // Another program changes bytes of the page in place after it was shown: the page write keeps
    // their bytes and writes only the one the user typed.
    void pageWriteKeepsOtherProgramsChanges()
    {
        FormFixture f;
        const QByteArray bytes = testing::countingBytes(1024);
        const QString path = f.openFile(QStringLiteral("file1k.bin"), bytes);
        f.typeInto(3, 1, QStringLiteral("41"));
        QFile other(path);
        QVERIFY(other.open(QIODevice::ReadWrite));
        QVERIFY(other.seek(10));
        QCOMPARE(other.write(QByteArray(10, '\xEE')), 10);
        other.close();

        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QByteArray expected = bytes;
        expected[2] = '\x41';
        expected.replace(10, 10, QByteArray(10, '\xEE'));
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(11, 1), QStringLiteral("EE"));
    }

#ifndef _WIN32
    // An Open whose size query fails leaves the earlier file's page on show over the new open
    // file: the page write puts nothing typed into that page, before the failed Open or after it,
    // into either file.
    void pageWriteAfterAFailedOpen_data()
    {
        QTest::addColumn<int>("failingQuery");
        QTest::addColumn<bool>("typedAfterwards");
        QTest::newRow("first size query") << 1 << false;
        QTest::newRow("second size query") << 2 << false;
        QTest::newRow("first size query, typed afterwards") << 1 << true;
        QTest::newRow("second size query, typed afterwards") << 2 << true;
    }

    void pageWriteAfterAFailedOpen()
    {
        QFETCH(int, failingQuery);
        QFETCH(bool, typedAfterwards);
        FormFixture f;
        const QByteArray firstBytes = letters(4096);
        const QString first = f.openFile(QStringLiteral("a.bin"), firstBytes);
        f.typeInto(2, 1, QStringLiteral("7E"));
        f.typeInto(3, 2, QStringLiteral("5A"));
        const QByteArray secondBytes = letters(300);
        const QString second = f.file(QStringLiteral("b.bin"), secondBytes);
        testing::failCalls(f.form->DataFile, testing::FailingCall::SizeQuery, failingQuery, EIO);
        f.open(second);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 1117.")});
        QCOMPARE(f.cell(2, 1), QStringLiteral("7E"));
        f.form->DataFile.setSystemCalls(tesmira::SystemCalls::posix());
        f.answerer.boxes.clear();
        f.activate();
        if (typedAfterwards)
            f.typeInto(4, 3, QStringLiteral("33"));

        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList());
        QCOMPARE(testing::readBytes(second), secondBytes);
        QCOMPARE(testing::readBytes(first), firstBytes);
        // The page display that follows the write shows the open file.
        QCOMPARE(f.cell(2, 1), QStringLiteral("42"));
    }

    // Both writes at the top of the largest file Linux allows: its last byte can be written; no
    // byte can lie past it, so the file layer refuses the offsets from there on.
    void writesAtTheTopOfTheOffsetRange()
    {
        testing::LargestFile largest;
        if (!largest.make())
            QSKIP("no tmpfs folder at /dev/shm takes a file of 2^63 - 1 bytes");
        constexpr qint64 lastOffset = testing::LargestFile::size - 1;
        FormFixture f;
        f.open(largest.path());
        f.trackBarKey(Qt::Key_End);
        QCOMPARE(f.cell(0, 1), QStringLiteral("7FFFFFFFFFFFFFF0h"));

        f.typeInto(15, 1, QStringLiteral("41"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(largest.byteAt(lastOffset), 0x41);
        QCOMPARE(f.cell(15, 1), QStringLiteral("41"));

        f.typeInto(14, 1, QStringLiteral("42"));
        f.typeInto(13, 1, QStringLiteral("43"));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(largest.byteAt(lastOffset - 2), 0x43);
        QCOMPARE(largest.byteAt(lastOffset - 1), 0x42);
        QCOMPARE(largest.byteAt(lastOffset), 0x41);
        QCOMPARE(f.cell(14, 1), QStringLiteral("42"));

        f.clickCell(16, 1);
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        f.activate();
        f.clickCell(1, 2);
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(),
                 QStringList({QStringLiteral("I/O error 131."), QStringLiteral("I/O error 131.")}));
        QCOMPARE(QFileInfo(largest.path()).size(), testing::LargestFile::size);
    }
#endif

    // An empty file gets nothing from the page write, and the page is shown again.
    void pageWriteOfAnEmptyFile()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("empty.bin"), {});
        f.typeInto(1, 1, QStringLiteral("12"));
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), QByteArray());
        QCOMPARE(f.cell(1, 1), QStringLiteral(" "));
    }
};

#ifndef _WIN32
// The child's part of TestWriteButtons::writePastTheFileSizeLimit, a test program of its own.
class TestUnderFileSizeLimit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    void writePastTheLimit()
    {
        const rlimit limit {fileSizeLimit, fileSizeLimit};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        // Started with the default action, which the program's start-up has replaced.
        struct sigaction action = {};
        QCOMPARE(::sigaction(SIGXFSZ, nullptr, &action), 0);
        QVERIFY(action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);

        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(5, 2, QStringLiteral("5e"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 223.")});
        QCOMPARE(testing::readBytes(path), twentyBytes);

        // The program goes on: a write inside the limit works.
        f.activate();
        f.typeInto(1, 1, QStringLiteral("61"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.boxes.size(), 1);
        QCOMPARE(testing::readBytes(path), QByteArray("a") + twentyBytes.mid(1));
    }
};
#endif

namespace {

// Runs the tests of `Test` as Qt Test's main() does for a program with widgets.
template<typename Test>
int runTests(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
#ifndef _WIN32
    testing::runChildJobIfAsked(argc, argv,
                                {{underFileSizeLimitJob, runTests<TestUnderFileSizeLimit>}});
#endif
    return runTests<TestWriteButtons>(argc, argv);
}

#include "tst_write_buttons.moc"
