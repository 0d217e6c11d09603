// What a screen reader is told about the main window: the names of the grid and the track bar,
// each cell's column and row headers, and the address of the page beside the track bar's number.

#include "header_cells.hpp"
#include "test_support.hpp"

#include <QAccessible>
#include <QAccessibleInterface>

using testing::FormFixture;

namespace {

const QStringList columnHeaders {"Адрес", "0", "1", "2", "3", "4", "5", "6", "7",
                                 "8",     "9", "A", "B", "C", "D", "E", "F", "Текст"};

QAccessibleTableInterface *gridTable(const FormFixture &f)
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(f.form->StringGrid);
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

    void names()
    {
        FormFixture f;
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(f.form->StringGrid);
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.form->TrackBar);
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
    void trackBarAddress()
    {
        FormFixture f;
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.form->TrackBar);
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
};

QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
