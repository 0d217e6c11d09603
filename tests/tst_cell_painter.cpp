// Characters without a glyph drawn as chips that tell them apart, in the window's text column.

#include "cell_pictures.hpp"
#include "test_support.hpp"

#include "view/byte_text.hpp"
#include "widgets/grid/cell_painter_for_tests.hpp"

#include <QFontMetrics>
#include <QRawFont>

using tesmira::StringGrid;
using testing::FormFixture;

namespace {

constexpr int textColumn = 17;
constexpr int row = 2;

// The bytes that code page 1251 gives no visible character: the control codes and 98h.
QList<int> bytesWithoutGlyph()
{
    QList<int> bytes;
    for (int byte = 0; byte < 0x20; ++byte)
        bytes << byte;
    return bytes << 0x7F << 0x98;
}

// The text column's cell showing one byte, as the window draws it.
QImage byteCell(StringGrid &grid, int byte)
{
    grid.setCells(textColumn, row, tesmira::characterOfByte(static_cast<std::uint8_t>(byte)));
    return testing::cellImage(grid, textColumn, row);
}

} // namespace

class TestCellPainter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    void drawnAsChip_data();
    void drawnAsChip();
    void bytesWithoutGlyphTellApart();
    void softHyphenShows();
    void chipInTheCellsColours();
};

void TestCellPainter::drawnAsChip_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("chip");

    QTest::newRow("letter") << uint('A') << false;
    QTest::newRow("Cyrillic letter") << uint(0x0416) << false;
    QTest::newRow("per mille") << uint(0x2030) << false;
    QTest::newRow("replacement character") << uint(0xFFFD) << false;
    QTest::newRow("line break, a blank") << uint('\n') << false;
    QTest::newRow("symbol for null") << uint(0x2400) << true;
    QTest::newRow("symbol for unit separator") << uint(0x241F) << true;
    QTest::newRow("symbol for delete") << uint(0x2421) << true;
    QTest::newRow("soft hyphen") << uint(0x00AD) << true;
    QTest::newRow("private use, no glyph") << uint(0xE000) << true;
}

void TestCellPainter::drawnAsChip()
{
    QFETCH(uint, character);
    QFETCH(bool, chip);

    FormFixture f;
    QCOMPARE(tesmira::drawnAsChip(f.form->StringGrid->font(), character), chip);
}

// Each of the 33 control codes and 98h draws in its own way, and none as the box the font draws
// for a character it has no glyph for.
void TestCellPainter::bytesWithoutGlyphTellApart()
{
    FormFixture f;
    StringGrid &grid = *f.form->StringGrid;
    const QFont font = grid.font();
    const QRgb background = testing::backgroundOf(grid, textColumn, row).rgb();

    QList<QImage> drawn;
    for (const int byte : bytesWithoutGlyph()) {
        const QImage image = byteCell(grid, byte);
        const QString name = QStringLiteral("byte %1").arg(byte, 2, 16, QLatin1Char('0'));
        QVERIFY2(testing::inkRight(image, background) >= 0, qPrintable(name + " draws nothing"));
        for (qsizetype other = 0; other < drawn.size(); ++other)
            QVERIFY2(drawn[other] != image,
                     qPrintable(name
                                + QStringLiteral(" looks like byte %1")
                                      .arg(bytesWithoutGlyph()[other], 2, 16, QLatin1Char('0'))));
        drawn << image;

        // What Qt alone would draw: the character as the text column has it.
        const QString shown
            = tesmira::drawnCharacters(tesmira::characterOfByte(static_cast<std::uint8_t>(byte)));
        const QImage qtImage = testing::qtText(grid, textColumn, row, image.size(), shown);
        const bool hasGlyph = QRawFont::fromFont(font).supportsCharacter(shown.toUcs4().front());
        if (!hasGlyph)
            QVERIFY2(qtImage != image, qPrintable(name + " draws as the missing-glyph box"));
    }

    // The fault that the chips mend: the window's font has no control pictures, so Qt draws
    // them all alike.
    if (!QFontMetrics(font).inFontUcs4(0x2400) && !QFontMetrics(font).inFontUcs4(0x2401)) {
        const QSize size = drawn.front().size();
        QCOMPARE(testing::qtText(grid, textColumn, row, size, QString(QChar(0x2400))),
                 testing::qtText(grid, textColumn, row, size, QString(QChar(0x2401))));
    }
}

// The soft hyphen, which Qt draws as nothing inside a line, shows as a chip.
void TestCellPainter::softHyphenShows()
{
    FormFixture f;
    StringGrid &grid = *f.form->StringGrid;
    const QImage image = byteCell(grid, 0xAD);
    QVERIFY(testing::inkRight(image, testing::backgroundOf(grid, textColumn, row).rgb()) >= 0);
    QVERIFY(image != byteCell(grid, ' '));
}

// A chip is a patch of the text's colour with its digits in the background's, in a selected
// cell too.
void TestCellPainter::chipInTheCellsColours()
{
    FormFixture f;
    StringGrid &grid = *f.form->StringGrid;
    const QPalette palette = grid.palette();
    const auto colours = [](const QImage &image) {
        QSet<QRgb> found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                found << image.pixel(x, y);
        }
        return found;
    };
    const QSet<QRgb> plain = colours(byteCell(grid, 0));
    QVERIFY(plain.contains(palette.color(QPalette::Text).rgb()));
    QVERIFY(plain.contains(palette.color(QPalette::Base).rgb()));

    // Shift+Right from the current cell, column 1 of row 1, leaves it selected.
    grid.setCells(1, 1, QString(QChar(0x2400)));
    grid.setDrawnText(1, tesmira::drawnCharacters);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    const QSet<QRgb> selected = colours(testing::cellImage(grid, 1, 1));
    QVERIFY(selected.contains(palette.color(QPalette::Highlight).rgb()));
    QVERIFY(selected.contains(palette.color(QPalette::HighlightedText).rgb()));
}

QTEST_MAIN(TestCellPainter)
#include "tst_cell_painter.moc"
