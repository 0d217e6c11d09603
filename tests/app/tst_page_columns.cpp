// The grid's cells sized to what the page display writes: every address and every row text
// drawn whole in the window's font, and all 18 columns visible without a scroll bar.

#include "cell_pictures.hpp"
#include "test_support.hpp"

#include "app/page_columns.hpp"
#include "view/byte_text.hpp"
#include "widgets/grid/cell_painter.hpp"

#include <QRandomGenerator>
#include <QScrollBar>

#include <cstdint>
#include <limits>

using tesmira::StringGrid;
using testing::backgroundOf;
using testing::FormFixture;
using testing::inkRight;
using testing::makeFile;

namespace {

constexpr qint64 k2GiB = qint64(1) << 31;
constexpr qint64 k64GiB = qint64(1) << 36;
constexpr qint64 k1TiB = qint64(1) << 40;
constexpr qint64 k8TiB = qint64(1) << 43;
constexpr int textColumn = 17;

// Checks that the grid draws the text of a cell whole: the cell shows exactly what the full
// text looks like, and all of it lies inside the cell. A text column row that the grid has no
// room for may instead be drawn narrowed, filling the cell, but never simply cut.
void checkDrawnWhole(const StringGrid &grid, int col, int row, bool mayNarrow)
{
    const QString text = col == textColumn ? tesmira::drawnCharacters(grid.cells().text(col, row))
                                           : grid.cells().text(col, row);
    const QImage cell = testing::cellImage(grid, col, row);
    // Twice the cell's height, to see whether the text reaches below the cell.
    const QImage full = testing::fullText(grid, col, row, 2 * cell.height(), text);
    const QRgb background = backgroundOf(grid, col, row).rgb();
    const int right = inkRight(full, background);
    const QString where = QStringLiteral("%1 in column %2 (%3 pixels wide) ends at %4")
                              .arg(text)
                              .arg(col)
                              .arg(cell.width())
                              .arg(right);
    QVERIFY2(right > 0, qPrintable(where));
    QVERIFY2(testing::inkBottom(full, background) < cell.height(),
             qPrintable(where + QStringLiteral(", below the cell")));
    const QImage cut = full.copy(0, 0, cell.width(), cell.height());
    if (right < cell.width()) {
        QVERIFY2(cell == cut, qPrintable(where));
        return;
    }
    QVERIFY2(mayNarrow, qPrintable(where));
    QVERIFY2(cell != cut, qPrintable(where));
    QVERIFY2(inkRight(cell, background) >= cell.width() - 4, qPrintable(where));
}

// Every column lies inside the grid, and the grid shows no scroll bar.
void checkAllColumnsVisible(const StringGrid &grid)
{
    QVERIFY(!grid.horizontalScrollBar()->isVisible());
    QVERIFY(!grid.verticalScrollBar()->isVisible());
    const QRect last = grid.visualRect(grid.model()->index(16, textColumn));
    QVERIFY2(grid.viewport()->rect().contains(last),
             qPrintable(QStringLiteral("last cell %1..%2, viewport %3 wide")
                            .arg(last.left())
                            .arg(last.right())
                            .arg(grid.viewport()->width())));
}

} // namespace

class TestPageColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    void addressesDrawnWhole_data();
    void addressesDrawnWhole();
    void rowTextsDrawnWhole_data();
    void rowTextsDrawnWhole();
    void widthsOnlyAsFarAsNeeded();
    void rowsOfEveryCharacterFit_data();
    void rowsOfEveryCharacterFit();
    void largestAddresses_data();
    void largestAddresses();
    void widestAddressText_data();
    void widestAddressText();
};

void TestPageColumns::addressesDrawnWhole_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("firstAddress");

    QTest::newRow("1 KiB") << 1024LL << 0LL << "000000h";
    QTest::newRow("2 GiB, last page") << k2GiB << k2GiB - 1 << "7FFFFFF0h";
    QTest::newRow("64 GiB, past 4 GiB") << k64GiB << 0x123456780LL << "123456780h";
    QTest::newRow("64 GiB, last page") << k64GiB << k64GiB - 1 << "FFFFFFFF0h";
    QTest::newRow("8 TiB, last page") << k8TiB << k8TiB - 1 << "7FFFFFFFFF0h";
}

// The addresses of a page as the window draws them, and every column still visible.
void TestPageColumns::addressesDrawnWhole()
{
    QFETCH(qint64, size);
    QFETCH(qint64, position);
    QFETCH(QString, firstAddress);

    FormFixture f;
    const QString path = f.path(QStringLiteral("file.bin"));
    makeFile(path, size, "a");
    f.open(path);
    f.moveTrackBarTo(position);
    const StringGrid &grid = *f.grid();
    QCOMPARE(grid.cells().text(0, 1), firstAddress);
    for (int row = 1; row < StringGrid::RowCount && !QTest::currentTestFailed(); ++row)
        checkDrawnWhole(grid, 0, row, false);
    checkAllColumnsVisible(grid);
}

void TestPageColumns::rowTextsDrawnWhole_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("mayNarrow");

    const auto repeated = [](char byte) { return QByteArray(16, byte); };
    for (const qint64 size : {qint64(256), k64GiB, k1TiB}) {
        // Only the widest characters may need more room than the grid has beside a long address.
        const bool large = size != 256;
        const char *name = size == k1TiB ? "1 TiB" : large ? "64 GiB" : "small";
        QTest::addRow("%s, Щ", name) << size << repeated('\xD9') << large;
        QTest::addRow("%s, Ж", name) << size << repeated('\xC6') << large;
        QTest::addRow("%s, Ю", name) << size << repeated('\xDE') << large;
        QTest::addRow("%s, W", name) << size << repeated('W') << large;
        QTest::addRow("%s, @", name) << size << repeated('@') << large;
        QTest::addRow("%s, zeros", name) << size << repeated('\0') << large;
        QTest::addRow("%s, control codes", name) << size
                                                 << QByteArray("\x01\x02\x1B\x7F\x98\xAD"
                                                               "abc\x0A\x0D\x09xyz\x1F\x10")
                                                 << large;
        QTest::addRow("%s, per mille", name) << size << repeated('\x89') << true;
        QTest::addRow("%s, widest mixed", name)
            << size
            << QByteArray("\x89\xD9\x97\x85\x99\x89\xD9\x97\x85\x99\x89\xD9\x97\x85\x99\x89")
            << true;
    }
}

// A row of 16 characters as the window draws it in the text column.
void TestPageColumns::rowTextsDrawnWhole()
{
    QFETCH(qint64, size);
    QFETCH(QByteArray, row);
    QFETCH(bool, mayNarrow);

    FormFixture f;
    const QString path = f.path(QStringLiteral("file.bin"));
    makeFile(path, size, row);
    f.open(path);
    const StringGrid &grid = *f.grid();
    QCOMPARE(grid.cells().text(textColumn, 1).size(), 16);
    checkDrawnWhole(grid, textColumn, 1, mayNarrow);
    checkAllColumnsVisible(grid);
}

// At 96 dots per inch the address and byte columns keep their widths for small files, the rows
// their height, and only the text column grows; a file past 4 GiB widens the address column.
void TestPageColumns::widthsOnlyAsFarAsNeeded()
{
    FormFixture f;
    StringGrid &grid = *f.grid();
    if (QFontMetrics(grid.font()).height() != 13)
        QSKIP("The window's font is not the one the widths were designed for.");
    f.openFile(QStringLiteral("small.bin"), "abc");
    QCOMPARE(grid.ColWidths(0), 60);
    for (int col = 1; col <= 16; ++col)
        QCOMPARE(grid.ColWidths(col), 30);
    for (int row = 0; row < StringGrid::RowCount; ++row)
        QCOMPARE(grid.RowHeights(row), 16);
    const int textWidth = grid.ColWidths(textColumn);
    QVERIFY(textWidth > 142);

    const QString path = f.path(QStringLiteral("large.bin"));
    makeFile(path, k64GiB, "a");
    f.open(path);
    QVERIFY(grid.ColWidths(0) > 60);
    // cppcheck-suppress knownConditionTrueFalse ; the Open above changed the widths
    QVERIFY(grid.ColWidths(textColumn) < textWidth);
    checkAllColumnsVisible(grid);

    // Opening the small file again gives the room back.
    f.open(f.path(QStringLiteral("small.bin")));
    QCOMPARE(grid.ColWidths(0), 60);
    // cppcheck-suppress knownConditionTrueFalse ; the Opens above changed the widths and back
    QCOMPARE(grid.ColWidths(textColumn), textWidth);
}

void TestPageColumns::rowsOfEveryCharacterFit_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("window font") << QString();
    // Its letters are narrow beside the chips of control codes, so the widest is not a letter.
    QTest::newRow("monospace") << QStringLiteral("DejaVu Sans Mono");
}

// With room to spare, in any font, the text column is as wide as 16 of its widest character
// need and no wider: a row of any one character repeated is drawn whole across, and the widest
// of them reaches into the column's last half character.
void TestPageColumns::rowsOfEveryCharacterFit()
{
    QFETCH(QString, family);

    FormFixture f;
    QFont font = f.form->font();
    if (!family.isEmpty()) {
        font.setFamily(family);
        font.setStyleHint(QFont::TypeWriter);
    }
    tesmira::PageCells cells;
    QWidget window;
    window.setFont(font);
    window.resize(1900, 1000);
    auto &grid = *new StringGrid(cells, &window);
    grid.setGeometry(0, 0, 1900, 1000);
    for (int col = 0; col < StringGrid::ColCount; ++col)
        grid.setColWidths(col, col == 0 ? 60 : col == textColumn ? 142 : 30);
    grid.setDrawnText(textColumn, tesmira::drawnCharacters);
    tesmira::PageColumns columns(grid);
    columns.fitAddresses(0);
    columns.fitRowTexts();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRgb background = backgroundOf(grid, textColumn, 1).rgb();
    int widestRight = 0;
    for (int first = 0; first <= 0xFF; first += 16) {
        for (int row = 1; row < StringGrid::RowCount; ++row) {
            const auto byte = static_cast<std::uint8_t>(first + row - 1);
            grid.cells().setText(textColumn, row, QString(16, tesmira::characterOfByte(byte)));
        }
        for (int row = 1; row < StringGrid::RowCount; ++row) {
            const QString text = tesmira::drawnCharacters(grid.cells().text(textColumn, row));
            const QImage full
                = testing::fullText(grid, textColumn, row, 2 * grid.RowHeights(row), text);
            const int right = inkRight(full, background);
            // Blanks (the space, the no-break space) need no room.
            if (right < 0)
                continue;
            widestRight = std::max(widestRight, right);
            // Across: the cell shows the whole row as it is, neither cut nor narrowed.
            const QImage cell = testing::cellImage(grid, textColumn, row);
            QVERIFY2(right < cell.width() && cell == full.copy(0, 0, cell.width(), cell.height()),
                     qPrintable(QStringLiteral("%1 ends at %2 in a column %3 wide")
                                    .arg(text)
                                    .arg(right)
                                    .arg(cell.width())));
        }
    }
    // The widest row reaches into the column's last half character (a glyph's ink ends a little
    // before its advance, a chip's a unit before).
    const int width = grid.ColWidths(textColumn);
    QVERIFY2(widestRight >= width - (width - StringGrid::TextIndent) / 32,
             qPrintable(QStringLiteral("the widest row ends at %1 in a column %2 wide")
                            .arg(widestRight)
                            .arg(grid.ColWidths(textColumn))));
}

void TestPageColumns::largestAddresses_data()
{
    QTest::addColumn<qint64>("lastOffset");
    QTest::addColumn<bool>("allVisible");

    QTest::newRow("empty file") << -1LL << true;
    QTest::newRow("2^40") << (qint64(1) << 40) << true;
    QTest::newRow("2^48") << (qint64(1) << 48) << true;
    QTest::newRow("2^55 - 1") << (qint64(1) << 55) - 1 << true;
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << false;
}

// The grid as the window lays it out, sized for files larger than any at hand: the widest
// address such a file shows is drawn whole. At 96 dots per inch every column stays visible for
// files of up to 2^55 bytes; past that the address needs more than the grid's room, and a scroll
// bar reaches the columns that do not fit.
void TestPageColumns::largestAddresses()
{
    QFETCH(qint64, lastOffset);
    QFETCH(bool, allVisible);

    FormFixture f;
    tesmira::PageCells cells;
    QWidget window;
    window.setFont(f.form->font());
    window.resize(f.form->centralWidget()->size());
    auto &grid = *new StringGrid(cells, &window);
    grid.setGeometry(f.grid()->geometry());
    for (int col = 0; col < StringGrid::ColCount; ++col)
        grid.setColWidths(col, col == 0 ? 60 : col == textColumn ? 142 : 30);
    tesmira::PageColumns columns(grid);
    columns.fitAddresses(lastOffset);
    columns.fitRowTexts();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const std::uint64_t largest = (lastOffset < 0 ? 0 : std::uint64_t(lastOffset)) / 16 * 16 + 0xF0;
    grid.cells().setText(0, 2, tesmira::widestAddressText(grid.font(), largest));
    grid.cells().setText(0, 3, tesmira::offsetText(largest));
    checkDrawnWhole(grid, 0, 2, false);
    checkDrawnWhole(grid, 0, 3, false);
    if (allVisible || QGuiApplication::primaryScreen()->logicalDotsPerInch() > 96)
        checkAllColumnsVisible(grid);
}

void TestPageColumns::widestAddressText_data()
{
    QTest::addColumn<quint64>("largest");

    QTest::newRow("first page") << quint64(0xF0);
    QTest::newRow("six digits") << quint64(0xFFFF0);
    QTest::newRow("seven digits") << quint64(0x10000F0);
    QTest::newRow("eight digits") << quint64(0x800000E0);
    QTest::newRow("nine digits") << quint64(0x1234567F0);
    QTest::newRow("ten digits") << quint64(0x10000000E0);
    QTest::newRow("sixteen digits") << quint64(0x80000000000000E0);
}

// The widest address is one the file shows, and no other address it shows is wider: the largest
// itself, the widest of each digit count below it and random addresses up to it.
void TestPageColumns::widestAddressText()
{
    QFETCH(quint64, largest);

    FormFixture f;
    const QFont font = f.grid()->font();
    const QString widest = tesmira::widestAddressText(font, largest);
    QVERIFY(widest.endsWith(QLatin1String("0h")));
    bool isNumber = false;
    const quint64 value = widest.chopped(1).toULongLong(&isNumber, 16);
    QVERIFY(isNumber);
    QVERIFY(value <= largest);
    QCOMPARE(widest, tesmira::offsetText(value));

    const qreal width = tesmira::cellTextWidth(font, widest);
    QStringList others {tesmira::offsetText(largest)};
    for (int digits = 6; digits <= 16; ++digits) {
        for (const QChar digit : QStringLiteral("123456789ABCDEF")) {
            const quint64 all
                = QString(digits - 1, digit).append(QLatin1Char('0')).toULongLong(nullptr, 16);
            if (all <= largest)
                others << tesmira::offsetText(all);
        }
    }
    QRandomGenerator random(7);
    for (int sample = 0; sample < 2000; ++sample)
        others << tesmira::offsetText(random.bounded(largest / 16 + 1) * 16);
    for (const QString &other : others)
        QVERIFY2(tesmira::cellTextWidth(font, other) <= width,
                 qPrintable(other + QStringLiteral(" is wider than ") + widest));
}

QTEST_MAIN(TestPageColumns)
#include "tst_page_columns.moc"
