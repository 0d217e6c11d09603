// Selecting cells and entering bytes in the main window: the two labels and the cells' texts.

#include "test_support.hpp"

#include <QLabel>
#include <QLineEdit>

using testing::FormFixture;

namespace {

// Both prefixes end in a space. The tests append the offset or the byte with its h, so each
// comparison covers the whole label.
const QString selected = QStringLiteral("Выделен байт ");
const QString newValue = QStringLiteral("Новое значение байта ");

} // namespace

// Each test builds its own FormFixture, so no file, page or selection carries over to the next
// one. The offsets expected here are page start + (row - 1) * 16 + (column - 1), taken when the
// cell is selected; byte columns run from 1 to 16 and column 17 holds the text.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // The offset of the selected cell: (page start, column, row, label).
    void selectedOffset_data()
    {
        // Qt Test checks each streamed value against its column's type, so the page starts below
        // are written as 0LL: a plain 0 is an int and would not match qint64.
        QTest::addColumn<qint64>("pageStart");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::newRow("second byte") << 0LL << 2 << 1 << "000001h";
        QTest::newRow("last byte of the page at 1230h") << 0x1230LL << 16 << 16 << "00132Fh";
        // Column 17 lies one past the sixteen byte columns, so it gives the first offset of the
        // next row: 2 * 16 + 16 = 30h.
        QTest::newRow("text column of row 3") << 0LL << 17 << 3 << "000030h";
        QTest::newRow("text column of row 16") << 0x1230LL << 17 << 16 << "001330h";
        // The file ends at 1F80h, but the label still names the cell's offset: 1F00h + 15 * 16 + 4
        // = 1FF4h.
        QTest::newRow("blank cell past the end") << 0x1F00LL << 5 << 16 << "001FF4h";
    }

    void selectedOffset()
    {
        QFETCH(qint64, pageStart);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, label);
        FormFixture f;
        f.openFile(QStringLiteral("file8k.bin"), testing::countingBytes(0x1F80));
        // The page has to be set before the click, because paging alone does not refresh the
        // label.
        f.moveTrackBarTo(pageStart);
        f.clickCell(col, row);
        QCOMPARE(f.selectLabel()->text(), selected + label);
        // A click on a cell that was not current only selects it. No editor opens, so this label
        // keeps its start text.
        QCOMPARE(f.editByteLabel()->text(), QStringLiteral("EditByteLabel"));
    }

    // Keys move the selection; the first cell is current from the start, so coming back to it
    // selects it anew.
    void keyboardSelection()
    {
        FormFixture f;
        QTest::keyClick(f.grid(), Qt::Key_Right);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000001h"));
        // End goes to the text column of row 1, offset 16. Ctrl+End below goes to the same column
        // of row 16: 15 * 16 + 16 = 100h.
        QTest::keyClick(f.grid(), Qt::Key_End);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000010h"));
        QTest::keyClick(f.grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000100h"));
        QTest::keyClick(f.grid(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000000h"));
    }

    // Before any file is open the page start is 0 and the cells are empty.
    void selectionBeforeAnyFile()
    {
        FormFixture f;
        const QPoint labelPlace = f.selectLabel()->pos();
        const int labelWidth = f.selectLabel()->width();
        f.clickCell(4, 2);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000013h"));
        QCOMPARE(f.selectLabel()->pos(), labelPlace);
        // The label must widen to show its longer text, while its position stays the same.
        QVERIFY(f.selectLabel()->width() > labelWidth);
        // Return opens the editor on the current cell, and its empty text counts as 00h.
        QTest::keyClick(f.grid(), Qt::Key_Return);
        QCOMPARE(f.editByteLabel()->text(), newValue + QStringLiteral("00h"));
    }

    void pagingKeepsTheSelection()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(4096));
        f.clickCell(3, 2);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000012h"));
        // Page Down moves the page start to 20h here, but the label keeps the offset computed when
        // the cell was selected. Only the click on column 4 at the end uses the new start: 20h +
        // 13h = 33h.
        f.trackBarKey(Qt::Key_PageDown);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000012h"));
        QCOMPARE(f.grid()->Col(), 3);
        QCOMPARE(f.grid()->Row(), 2);

        // A click on the current cell opens the editor and selects nothing.
        f.clickCell(3, 2);
        QVERIFY(f.grid()->EditorMode());
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000012h"));
        // The editor takes its text from the page now shown, offset 20h + 12h, where the file
        // holds 32h. The two labels therefore refer to different offsets at this point.
        QCOMPARE(f.editByteLabel()->text(), newValue + QStringLiteral("32h"));
        f.clickCell(4, 2);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000033h"));
    }

    // Typing over a cell: (keys, the cell's text, the label's byte).
    void typing_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("byte");
        // The first digit replaces the old 3A instead of being added to it.
        QTest::newRow("4 then 1") << QList<int> {Qt::Key_4, Qt::Key_1} << "41"
                                  << "41h";
        QTest::newRow("4 alone") << QList<int> {Qt::Key_4} << "4"
                                 << "04h";
        // F2 keeps the old text and B goes after it. Of the number 3ABh only the low byte, ABh,
        // reaches the label.
        QTest::newRow("F2 then B") << QList<int> {Qt::Key_F2, Qt::Key_B} << "3AB"
                                   << "ABh";
        QTest::newRow("Backspace") << QList<int> {Qt::Key_Backspace} << ""
                                   << "00h";
        QTest::newRow("Enter opens") << QList<int> {Qt::Key_Return} << "3A"
                                     << "3Ah";
        QTest::newRow("Escape does nothing") << QList<int> {Qt::Key_Return, Qt::Key_Escape} << "3A"
                                             << "3Ah";
        // Text that is no hex number counts as 0, as the empty text after Backspace does; the cell
        // itself keeps what was typed.
        QTest::newRow("not a byte") << QList<int> {Qt::Key_Z, Qt::Key_Z} << "ZZ"
                                    << "00h";
    }

    void typing()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        QFETCH(QString, byte);
        FormFixture f;
        QByteArray bytes(16, '\0');
        // Offset 5 is column 6 of row 1. The other bytes are zero, so 3A can come from this cell
        // alone.
        bytes[5] = '\x3A';
        f.openFile(QStringLiteral("bytes.bin"), bytes);
        f.clickCell(6, 1);
        QCOMPARE(f.cell(6, 1), QStringLiteral("3A"));
        // Printable keys are typed as their characters (upper case), the others as keys.
        for (const int key : keys) {
            // Qt's codes for printable ASCII keys equal their characters, while F2, Return and the
            // like lie far above 7Fh. The focus widget is looked up again for each key, because
            // the first key can open the editor and move the focus there.
            if (key < 0x7F)
                QTest::keyClick(QApplication::focusWidget(), static_cast<char>(key));
            else
                QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        }
        QCOMPARE(f.cell(6, 1), text);
        QCOMPARE(f.editByteLabel()->text(), newValue + byte);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000005h"));
    }

    // After typing into a cell and pressing Down, the labels name the cell below and the value
    // typed into the cell above.
    void typedValueStaysWithTheNextSelection()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(4096));
        f.typeInto(2, 1, QStringLiteral("7e"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(!f.grid()->EditorMode());
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000011h"));
        QCOMPARE(f.editByteLabel()->text(), newValue + QStringLiteral("7Eh"));
        // The cell keeps the lower-case text as typed; only the label shows the value in upper
        // case.
        QCOMPARE(f.cell(2, 1), QStringLiteral("7e"));
    }

    // Opening the editor on other cells: (column, row, label byte).
    void editorOnOtherCells_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("byte");
        QTest::newRow("blank cell past the end") << 5 << 1 << "00h";
        // The row's text ABC happens to be valid hex, so it is read as ABCh and cut to its low
        // byte.
        QTest::newRow("text column of hex digits") << 17 << 1 << "BCh";
        QTest::newRow("text column of other characters") << 17 << 2 << "00h";
    }

    void editorOnOtherCells()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, byte);
        FormFixture f;
        const QByteArray bytes = QByteArray("ABC") + QByteArray(13, 'x') + QByteArray("zz");
        // Row 2 needs sixteen bytes before it, 3 + 13, so that its text column holds just zz.
        f.openFile(QStringLiteral("text.bin"), row == 1 ? QByteArray("ABC") : bytes);
        f.clickCell(col, row);
        QTest::keyClick(f.grid(), Qt::Key_F2);
        QCOMPARE(f.editByteLabel()->text(), newValue + byte);
    }

    // The Open command from the menu while a cell is being edited refills the editor.
    void openWhileEditing()
    {
        FormFixture f;
        f.openFile(QStringLiteral("first.bin"), QByteArray(16, '\x11'));
        f.typeInto(1, 1, QStringLiteral("9"));
        QVERIFY(f.grid()->EditorMode());
        QCOMPARE(f.editByteLabel()->text(), newValue + QStringLiteral("09h"));

        f.openFile(QStringLiteral("second.bin"), QByteArray(16, '\x5A'));
        QVERIFY(f.answerer.boxes.isEmpty());
        QVERIFY(f.grid()->EditorMode());
        QCOMPARE(f.grid()->InplaceEditor()->text(), QStringLiteral("5A"));
        QCOMPARE(f.editByteLabel()->text(), newValue + QStringLiteral("5Ah"));
        // The first cell is current from the start, so typing into it selected nothing anew, and
        // neither did the second Open.
        QCOMPARE(f.selectLabel()->text(), QStringLiteral("SelectLabel"));
    }

    // Offsets beyond 4 GiB are shown whole.
    void selectionInAHugeFile()
    {
        FormFixture f;
        const QString path = f.path(QStringLiteral("sparse.bin"));
        // 5 GiB is 140000000h, so the last offset needs more than 32 bits. A sparse file reaches
        // that size without filling the disk.
        testing::makeSparseFile(path, 5LL << 30, 'a', 'z');
        f.open(path);
        f.trackBarKey(Qt::Key_End);
        // End puts the file's last row at the top of the grid, so column 16 of row 1 is the last
        // byte, 140000000h - 1.
        f.clickCell(16, 1);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("13FFFFFFFh"));
    }
};

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
