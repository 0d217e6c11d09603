// What a screen reader is told about the main window: the names of the grid and the track bar,
// each cell's column and row headers, and the address of the page beside the track bar's number.

#include "app/open_with.hpp"
#include "header_cells.hpp"
#include "test_support.hpp"
#include "view/native_file_name.hpp"
#include "widgets/speech/announcement_for_tests.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QPushButton>

using testing::FormFixture;

namespace {

const QStringList columnHeaders {"Адрес", "0", "1", "2", "3", "4", "5", "6", "7",
                                 "8",     "9", "A", "B", "C", "D", "E", "F", "Текст"};

QAccessibleTableInterface *gridTable(const FormFixture &f)
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(f.grid());
    return grid ? grid->tableInterface() : nullptr;
}

QAccessibleTableCellInterface *cellAt(const FormFixture &f, int col, int row)
{
    QAccessibleInterface *cell = gridTable(f)->cellAt(row, col);
    return cell ? cell->tableCellInterface() : nullptr;
}

QStringList rowHeaders(const FormFixture &f, int col)
{
    QStringList names;
    for (int row = 0; row < tesmira::StringGrid::RowCount; ++row)
        names << testing::takeHeaderName(cellAt(f, col, row)->rowHeaderCells());
    return names;
}

QString spokenCell(const FormFixture &f, int col, int row)
{
    return gridTable(f)->cellAt(row, col)->text(QAccessible::Name);
}

// What the program has a screen reader speak, beyond Qt's own events.
class Heard
{
public:
    Heard()
    {
        tesmira::setAnnouncementObserver([this](const QString &text) { m_texts << text; });
    }
    ~Heard() { tesmira::setAnnouncementObserver({}); }

    // Everything spoken since the last call, once the events queued so far have run.
    QStringList take()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return std::exchange(m_texts, {});
    }

private:
    QStringList m_texts;
};

void key(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

QStringList addressColumn(const FormFixture &f)
{
    QStringList texts;
    for (int row = 0; row < tesmira::StringGrid::RowCount; ++row)
        texts << f.cell(0, row);
    return texts;
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    void gridAndTrackBarAreNamed()
    {
        FormFixture f;
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(f.grid());
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.trackBar());
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Страница файла"));
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Положение в файле"));
        QCOMPARE(bar->role(), QAccessible::Slider);
    }

    // Every cell is headed by its column's digit, or by the name of the address and text
    // columns, in place of Qt's numbers 1 to 18.
    void columnHeaders()
    {
        FormFixture f;
        f.openFile(QStringLiteral("a.bin"), testing::countingBytes(300));
        QAccessibleTableInterface *table = gridTable(f);
        QVERIFY(table);
        QStringList descriptions;
        for (int col = 0; col < tesmira::StringGrid::ColCount; ++col)
            descriptions << table->columnDescription(col);
        QCOMPARE(descriptions, ::columnHeaders);
        for (int row : {0, 1, 16}) {
            QStringList cellHeaders;
            for (int col = 0; col < tesmira::StringGrid::ColCount; ++col)
                cellHeaders << testing::takeHeaderName(cellAt(f, col, row)->columnHeaderCells());
            QCOMPARE(cellHeaders, ::columnHeaders);
        }
        // The cells themselves still read their own texts.
        QAccessibleInterface *cell = table->cellAt(2, 1);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("10"));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("000000h"));
    }

    // Every row is headed by its address, which follows the page shown; the header row and the
    // rows before any file is open have none.
    void rowHeaders_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("lastRow");

        QTest::newRow("first page") << qint64(1000) << QList<int>() << "000000h"
                                    << "0000F0h";
        QTest::newRow("page down") << qint64(1000) << QList<int> {Qt::Key_PageDown} << "000020h"
                                   << "000110h";
        QTest::newRow("past 4 GiB, at the end")
            << qint64(0x1'0000'0100) << QList<int> {Qt::Key_End} << "1000000F0h"
            << "1000001E0h";
    }

    void rowHeaders()
    {
        QFETCH(qint64, size);
        QFETCH(QList<int>, keys);
        QFETCH(QString, firstRow);
        QFETCH(QString, lastRow);

        FormFixture f;
        QCOMPARE(::rowHeaders(f, 1), QStringList(tesmira::StringGrid::RowCount, QString()));
        testing::makeSparseFile(f.path(QStringLiteral("big.bin")), size, 'a', 'z');
        f.open(f.path(QStringLiteral("big.bin")));
        for (int key : keys)
            f.trackBarKey(Qt::Key(key));

        const QStringList addresses = addressColumn(f);
        QCOMPARE(addresses[1], firstRow);
        QCOMPARE(addresses[16], lastRow);
        for (int col : {0, 1, 16, 17})
            QCOMPARE(::rowHeaders(f, col), addresses);
        QAccessibleTableInterface *table = gridTable(f);
        QCOMPARE(table->rowDescription(1), firstRow);
        QCOMPARE(table->rowDescription(16), lastRow);
        QCOMPARE(table->rowDescription(0), QString());
    }

    // Beside its bare number the track bar gives the address of the page shown.
    void trackBarGivesThePageAddress()
    {
        FormFixture f;
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.trackBar());
        QCOMPARE(bar->text(QAccessible::Description), QString());
        testing::makeSparseFile(f.path(QStringLiteral("big.bin")), 0x1'0000'0100, 'a', 'z');
        f.open(f.path(QStringLiteral("big.bin")));
        QCOMPARE(bar->text(QAccessible::Description), QStringLiteral("000000h"));
        f.trackBarKey(Qt::Key_Down); // one byte on: the page stays
        f.trackBarKey(Qt::Key_End);
        QCOMPARE(bar->text(QAccessible::Description), QStringLiteral("1000000F0h"));
        QCOMPARE(bar->valueInterface()->currentValue().toLongLong(), 0x1'0000'00F0);
        f.trackBarKey(Qt::Key_PageUp);
        QCOMPARE(bar->text(QAccessible::Description), QStringLiteral("1000000D0h"));
    }

    // A byte cell past the end of the file reads so; it still holds the blank that it shows.
    void cellPastTheEndReadsSo_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("spoken");

        // 1000 bytes: the last page starts at 3E0h, and the file's last byte is 3E7h.
        QTest::newRow("last byte") << qint64(1000) << 8 << 1 << "E7";
        QTest::newRow("first offset past the end") << qint64(1000) << 9 << 1 << "за концом файла";
        QTest::newRow("last byte column past the end")
            << qint64(1000) << 16 << 16 << "за концом файла";
        QTest::newRow("empty file") << qint64(0) << 1 << 1 << "за концом файла";
        QTest::newRow("past 4 GiB") << qint64(0x1'0000'0008) << 9 << 1 << "за концом файла";
    }

    void cellPastTheEndReadsSo()
    {
        QFETCH(qint64, size);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, spoken);

        FormFixture f;
        // No file yet: empty cells are no bytes past any end.
        QCOMPARE(spokenCell(f, col, row), QString());
        const QString path = f.path(QStringLiteral("f.bin"));
        if (size > 0x10000)
            testing::makeSparseFile(path, size, 'a', 'z');
        else
            testing::writeBytes(path, testing::countingBytes(size));
        f.open(path);
        f.trackBarKey(Qt::Key_End);
        QCOMPARE(spokenCell(f, col, row), spoken);
        if (spoken == QStringLiteral("за концом файла"))
            QCOMPARE(f.cell(col, row), QStringLiteral(" "));
        // The address and text columns read as they show.
        QCOMPARE(spokenCell(f, 0, row), f.cell(0, row));
    }

    void editorIsNamedForTheNewValue()
    {
        FormFixture f;
        QAccessibleInterface *editor
            = QAccessible::queryAccessibleInterface(f.grid()->InplaceEditor());
        QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Новое значение байта"));
    }

    // Paging speaks each new page's address once, and only from the track bar.
    void pageAddressSpoken()
    {
        FormFixture f;
        Heard heard;
        f.openFile(QStringLiteral("a.bin"), testing::countingBytes(1000));
        QVERIFY(!heard.take().contains(QStringLiteral("000000h")));
        f.trackBarKey(Qt::Key_PageDown);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("000020h")});
        f.trackBarKey(Qt::Key_Down); // one byte on: the page stays, and so does its address
        QCOMPARE(heard.take(), QStringList());
        f.trackBarKey(Qt::Key_Up);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("000010h")});
        f.trackBarKey(Qt::Key_End);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("0003E0h")});
        f.trackBarKey(Qt::Key_End);
        QCOMPARE(heard.take(), QStringList());
    }

    // Entering the grid, moving, typing and both writes, as a screen reader user hears them.
    void gridSpoken()
    {
        FormFixture f;
        Heard heard;
        const QString path = f.openFile(QStringLiteral("a.bin"), testing::countingBytes(1000));
        f.trackBarKey(Qt::Key_PageDown);
        heard.take();
        tesmira::StringGrid *grid = f.grid();
        grid->setFocus();
        QCOMPARE(heard.take(), QStringList {QStringLiteral("20, столбец 0, строка 000020h")});

        key(grid, Qt::Key_Right);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("Выделен байт 000021h")});
        key(grid, Qt::Key_Down);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("Выделен байт 000031h")});

        // The digits are heard in the editor; the label once the value is entered.
        key(grid, Qt::Key_4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QCOMPARE(heard.take(), QStringList());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(heard.take(),
                 (QStringList {QStringLiteral("41, столбец 1, строка 000030h"),
                               QStringLiteral("Новое значение байта 41h")}));
        // The same value entered again: the label is not spoken again.
        key(grid, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("41, столбец 1, строка 000030h")});

        f.writeByteButton()->setFocus();
        heard.take();
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("41, столбец 1, строка 000030h")});
        QCOMPARE(testing::readBytes(path).at(0x31), '\x41');

        f.typeInto(3, 3, QStringLiteral("7F"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        heard.take();
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QCOMPARE(heard.take(), QStringList {QStringLiteral("7F, столбец 2, строка 000040h")});
        QCOMPARE(testing::readBytes(path).at(0x42), '\x7F');
    }

    // A go-to, from the grid or the track bar, is heard as the page's address, then the cell, then
    // the selection, once the window has the keyboard back; a refusal inside the dialog is heard
    // there, and the window says nothing until an address is taken.
    void goToAddressSpoken_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("from the grid") << "StringGrid";
        QTest::newRow("from the track bar") << "TrackBar";
    }

    void goToAddressSpoken()
    {
        QFETCH(QString, focus);
        FormFixture f;
        Heard heard;
        f.openFile(QStringLiteral("a.bin"), testing::countingBytes(0x1000));
        f.form->findChild<QWidget *>(focus)->setFocus();
        heard.take();

        f.pressGoTo({QStringLiteral("1000"), QStringLiteral("712")});
        QCOMPARE(heard.take(),
                 (QStringList {QStringLiteral("Адрес 001000h за концом файла. Последний адрес "
                                              "файла — 000FFFh."),
                               QStringLiteral("000710h"),
                               QStringLiteral("12, столбец 2, строка 000710h"),
                               QStringLiteral("Выделен байт 000712h")}));
    }

    // --offset's go-to, with the grid focused all along, is heard the same way.
    void goToFromTheCommandLineSpoken()
    {
        FormFixture f;
        Heard heard;
        const QString path = f.file(QStringLiteral("a.bin"), testing::countingBytes(0x1000));
        heard.take();

        tesmira::openSoon(*f.form, tesmira::nativeFileName(path), QStringLiteral("712"));
        QVERIFY(QTest::qWaitFor([&] { return f.trackBarPosition() == 0x710; }));
        QCOMPARE(heard.take(),
                 (QStringList {QStringLiteral("000710h"),
                               QStringLiteral("12, столбец 2, строка 000710h"),
                               QStringLiteral("Выделен байт 000712h")}));
    }

    // A write that fails is heard through its error box alone; the page is not spoken.
    void failedWriteSpeaksNothing()
    {
        FormFixture f;
        Heard heard;
        heard.take();
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 103.")});
        const QStringList spoken = heard.take();
        for (const QString &text : spoken)
            QVERIFY2(!text.contains(QStringLiteral("строка")), qPrintable(text));
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
