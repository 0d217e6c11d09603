// Characters without a glyph drawn as chips that tell them apart, in the window's text column.

#include "cell_pictures.hpp"
#include "test_support.hpp"

#include "view/byte_text.hpp"
#include "widgets/grid/cell_painter_for_tests.hpp"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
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

QString byteName(int byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// The text column's cell showing one byte, as the window draws it.
QImage byteCell(const StringGrid &grid, int byte)
{
    grid.cells().setText(textColumn, row,
                         tesmira::characterOfByte(static_cast<std::uint8_t>(byte)));
    return testing::cellImage(grid, textColumn, row);
}

// Whether the text column draws `byte` as a chip in `font`.
bool isChipByte(const QFont &font, int byte)
{
    const QString shown
        = tesmira::drawnCharacters(tesmira::characterOfByte(static_cast<std::uint8_t>(byte)));
    return tesmira::drawnAsChip(font, shown.toUcs4().front());
}

// Two chips, or a chip and any other cell, must differ in at least this many pixels at 96 dpi.
// Fewer is a corner or the end of a stroke, which hinting and anti-aliasing move and fill; four
// pixels are the shortest bar of a digit 7 pixels high, the least mark that tells two digits
// apart at a glance (E from F, 0 from 8).
constexpr int leastDifference = 4;

// A picture as a person tells its pixels apart: each one black where it is nearer the text's
// colour than the background's, white where not.
QImage asTwoColours(const QImage &image, QColor text, QColor background)
{
    const auto distance = [](QColor a, QColor b) {
        const int red = a.red() - b.red();
        const int green = a.green() - b.green();
        const int blue = a.blue() - b.blue();
        return red * red + green * green + blue * blue;
    };
    QImage seen(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            seen.setPixel(x, y,
                          distance(pixel, text) < distance(pixel, background)
                              ? qRgb(0, 0, 0)
                              : qRgb(255, 255, 255));
        }
    }
    return seen;
}

// How many pixels of two pictures of one size differ.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

// The smallest rectangle holding every pixel of exactly `colour`: a chip's patch.
QRect boundsOf(const QImage &image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Latin and Cyrillic letters that both alphabets write alike (A 41h and А C0h), and the space
// and the no-break space: the cells of such bytes may look the same, their byte cells differ.
const QList<std::pair<int, int>> lookAlikes {
    {0x20, 0xA0}, {'A', 0xC0}, {'B', 0xC2}, {'C', 0xD1}, {'E', 0xC5}, {'H', 0xCD}, {'I', 0xB2},
    {'J', 0xA3},  {'K', 0xCA}, {'M', 0xCC}, {'O', 0xCE}, {'P', 0xD0}, {'S', 0xBD}, {'T', 0xD2},
    {'X', 0xD5},  {'a', 0xE0}, {'c', 0xF1}, {'e', 0xE5}, {'i', 0xB3}, {'j', 0xBC}, {'o', 0xEE},
    {'p', 0xF0},  {'s', 0xBE}, {'x', 0xF5}, {'y', 0xF3}};

// Where Wine's Tahoma may be: Debian's fonts-wine has it in one of two folders, by release; a
// Windows test under Wine reaches them through drive Z:, and Windows itself has its own.
QStringList tahomaFiles()
{
    QStringList files;
    for (const QString &folder : {QStringLiteral("/usr/share/fonts/truetype/wine"),
                                  QStringLiteral("/usr/share/wine/fonts")}) {
#ifdef Q_OS_WIN
        files << QStringLiteral("Z:") + folder + QStringLiteral("/tahoma.ttf");
#else
        files << folder + QStringLiteral("/tahoma.ttf");
#endif
    }
#ifdef Q_OS_WIN
    files << QDir(qEnvironmentVariable("WINDIR")).filePath(QStringLiteral("Fonts/tahoma.ttf"));
#endif
    return files;
}

// The window with its grid in the font of the test's row: the window's own, or `family` at 8
// points as the window's, loaded from the first of `files` that is there for as long as the
// fixture lives, so that no later test's window takes it for its own; and why the test cannot run
// there, if it cannot.
struct FontFixture
{
    explicit FontFixture(bool only96Dpi)
    {
        QFETCH(QString, family);
        QFETCH(QStringList, files);
        if (only96Dpi && grid.logicalDpiY() != 96) {
            skip = QStringLiteral("The chips' pixels are compared at 96 dpi.");
            return;
        }
        if (files.isEmpty())
            return;
        for (const QString &file : files) {
            if (QFile::exists(file))
                loaded = QFontDatabase::addApplicationFont(file);
            if (loaded < 0)
                continue;
            grid.setFont(QFont(family, 8));
            if (QFontInfo(grid.font()).family() != family)
                skip = QStringLiteral("%1 does not give the family %2.").arg(file, family);
            return;
        }
        skip = QStringLiteral("No %1 to load: not in %2 (Debian's fonts-wine has it).")
                   .arg(family, files.join(QStringLiteral(", ")));
    }
    ~FontFixture()
    {
        if (loaded >= 0)
            QFontDatabase::removeApplicationFont(loaded);
    }
    FontFixture(const FontFixture &) = delete;
    FontFixture &operator=(const FontFixture &) = delete;

    FormFixture window;
    StringGrid &grid = *window.grid();
    // The grid's colours: of its text, and of the background under it.
    const QRgb text = grid.palette().color(QPalette::Text).rgb();
    const QRgb background = grid.palette().color(QPalette::Base).rgb();
    int loaded = -1;
    QString skip;
};

// Where a picture holds a pixel of neither colour, "x,y", or nothing where it holds none.
QString blurredAt(const QImage &image, QRgb text, QRgb background)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != text && image.pixel(x, y) != background)
                return QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    return {};
}

// The chip of `byte` drawn alone in the grid's font on a picture of `dotsPerInch` whose device
// pixels are `pixelRatio` to a pixel, as a screen of that kind shows it.
QImage chipOnScreen(const StringGrid &grid, int byte, int dotsPerInch, qreal pixelRatio)
{
    const QSize size(100, 40);
    QImage image(size * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    const QColor background = grid.palette().color(QPalette::Base);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(grid.font());
    painter.setPen(grid.palette().color(QPalette::Text));
    const QString text
        = tesmira::drawnCharacters(tesmira::characterOfByte(static_cast<std::uint8_t>(byte)));
    tesmira::drawCellText(painter, QRect(QPoint(2, 2), size), text, background, false);
    return image;
}

// The digits of the chips in a picture, left to right, each cut to its own pixels: the runs of
// columns of the chips' patches that hold pixels not in the text's colour. A gap between two
// chips is not in a patch: it is not the text's colour along the patches' top edge.
QList<QImage> digitsShown(const QImage &image, QRgb text)
{
    const QRect band = boundsOf(image, text);
    QList<QImage> digits;
    int start = -1;
    for (int x = band.left(); x <= band.right() + 1; ++x) {
        bool digit = false;
        if (x <= band.right() && image.pixel(x, band.top()) == text) {
            for (int y = band.top(); y <= band.bottom(); ++y)
                digit = digit || image.pixel(x, y) != text;
        }
        if (digit && start < 0)
            start = x;
        if (!digit && start >= 0) {
            const QImage one = image.copy(start, band.top(), x - start, band.height());
            digits << one.copy(testing::inkBounds(one, text));
            start = -1;
        }
    }
    return digits;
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
    void everyByteLooksItsOwn_data();
    void everyByteLooksItsOwn();
    void chipDigitsAlikeEverywhere_data();
    void chipDigitsAlikeEverywhere();
    void chipsOnScaledScreens_data();
    void chipsOnScaledScreens();
    void narrowedRowKeepsChipDigits_data();
    void narrowedRowKeepsChipDigits();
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
    QCOMPARE(tesmira::drawnAsChip(f.grid()->font(), character), chip);
}

// Each of the 33 control codes and 98h draws in its own way, and none as the box the font draws
// for a character it has no glyph for.
void TestCellPainter::bytesWithoutGlyphTellApart()
{
    FormFixture f;
    StringGrid &grid = *f.grid();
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
    const StringGrid &grid = *f.grid();
    const QImage image = byteCell(grid, 0xAD);
    QVERIFY(testing::inkRight(image, testing::backgroundOf(grid, textColumn, row).rgb()) >= 0);
    QVERIFY(image != byteCell(grid, ' '));
}

// A chip is a patch of the text's colour with its digits in the background's, in a selected
// cell too.
void TestCellPainter::chipInTheCellsColours()
{
    FormFixture f;
    StringGrid &grid = *f.grid();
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
    grid.cells().setText(1, 1, QString(QChar(0x2400)));
    grid.setDrawnText(1, tesmira::drawnCharacters);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    const QSet<QRgb> selected = colours(testing::cellImage(grid, 1, 1));
    QVERIFY(selected.contains(palette.color(QPalette::Highlight).rgb()));
    QVERIFY(selected.contains(palette.color(QPalette::HighlightedText).rgb()));
}

// The window's font, whatever it is where the test runs (DejaVu Sans through the tests' fonts.conf
// on Linux, under Wine the one font of the offscreen platform), and Wine's Tahoma, the window's
// font on Windows.
void TestCellPainter::everyByteLooksItsOwn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("window font") << QString() << QStringList();
    QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << tahomaFiles();
}

// All 256 bytes' cells at 96 dpi: no two alike but for letters of two alphabets written alike,
// and every chip apart from every other cell by a bar's pixels at least.
void TestCellPainter::everyByteLooksItsOwn()
{
    FontFixture f(true);
    if (!f.skip.isEmpty())
        QSKIP(qPrintable(f.skip));
    StringGrid &grid = f.grid;
    QList<QImage> cells;
    QList<QImage> seen;
    QList<bool> chips;
    for (int byte = 0; byte < 256; ++byte) {
        cells << byteCell(grid, byte);
        seen << asTwoColours(cells.back(), f.text, f.background);
        chips << isChipByte(grid.font(), byte);
    }

    QStringList alike;
    for (int one = 0; one < 256; ++one) {
        for (int other = one + 1; other < 256; ++other) {
            const QString pair = byteName(one) + QStringLiteral(" and ") + byteName(other);
            if (chips[one] || chips[other]) {
                const int differing = differingPixels(seen[one], seen[other]);
                if (differing < leastDifference)
                    alike << pair + QStringLiteral(" differ in %1 pixels").arg(differing);
            } else if (cells[one] == cells[other] && !lookAlikes.contains({one, other})) {
                alike << pair + QStringLiteral(" look the same");
            }
        }
    }
    QVERIFY2(alike.isEmpty(), qPrintable(alike.join(QStringLiteral("; "))));
}

void TestCellPainter::chipDigitsAlikeEverywhere_data()
{
    everyByteLooksItsOwn_data();
}

// Every chip at 96 dpi is drawn in the two colours alone, nothing blurred between them, and each
// digit looks the same in every chip on either side, as in the chips 00h to 0Fh: the left half
// of 1Ah is the right half of 01h, its right half that of 0Ah.
void TestCellPainter::chipDigitsAlikeEverywhere()
{
    FontFixture f(true);
    if (!f.skip.isEmpty())
        QSKIP(qPrintable(f.skip));
    StringGrid &grid = f.grid;
    const QRgb text = f.text;
    const QRgb background = f.background;
    // A chip's two digits: the pixels not in the text's colour in either half of its patch.
    const auto halves = [&](int byte) {
        const QImage cell = byteCell(grid, byte);
        const QRect patch = boundsOf(cell, text);
        const int half = patch.width() / 2;
        const QImage left = cell.copy(patch.left(), patch.top(), half, patch.height());
        const QImage right = cell.copy(patch.right() + 1 - half, patch.top(), half, patch.height());
        return std::pair {left.copy(testing::inkBounds(left, text)),
                          right.copy(testing::inkBounds(right, text))};
    };
    QList<QImage> digits;
    for (int digit = 0; digit < 16; ++digit)
        digits << halves(digit).second;

    QStringList faults;
    for (int byte = 0; byte < 256; ++byte) {
        if (!isChipByte(grid.font(), byte))
            continue;
        const QImage cell = byteCell(grid, byte);
        if (const QString at = blurredAt(cell.copy(boundsOf(cell, text)), text, background);
            !at.isEmpty())
            faults << byteName(byte) + QStringLiteral(" is blurred at ") + at;
        const auto [left, right] = halves(byte);
        for (const auto &[digit, shown] :
             {std::pair {byte >> 4, left}, std::pair {byte & 0xF, right}}) {
            if (shown != digits[digit])
                faults << byteName(byte)
                        + QStringLiteral(": its %1 is not the %1 of 0%1")
                              .arg(QString::number(digit, 16).toUpper());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestCellPainter::chipsOnScaledScreens_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("dotsPerInch");
    QTest::addColumn<qreal>("pixelRatio");
    QTest::addColumn<int>("scale");

    for (const auto &[name, family, files] :
         {std::tuple {"window font", QString(), QStringList()},
          std::tuple {"Tahoma", QStringLiteral("Tahoma"), tahomaFiles()}}) {
        QTest::addRow("%s, 192 dpi", name) << family << files << 192 << 1.0 << 2;
        QTest::addRow("%s, pixel ratio 2", name) << family << files << 96 << 2.0 << 2;
        QTest::addRow("%s, pixel ratio 1.5", name) << family << files << 96 << 1.5 << 1;
        QTest::addRow("%s, pixel ratio 1.25", name) << family << files << 96 << 1.25 << 1;
    }
}

// A chip on a screen of more pixels, larger fonts or a scaled desktop: its digits are those of
// 96 dpi, each pixel of them a square of as many whole pixels as the screen has to one of 96
// dpi, on the patch in the two colours alone.
void TestCellPainter::chipsOnScaledScreens()
{
    QFETCH(int, dotsPerInch);
    QFETCH(qreal, pixelRatio);
    QFETCH(int, scale);

    FontFixture f(false);
    if (!f.skip.isEmpty())
        QSKIP(qPrintable(f.skip));
    StringGrid &grid = f.grid;
    const QRgb text = f.text;
    const QRgb background = f.background;
    for (int byte = 0; byte < 256; ++byte) {
        if (!isChipByte(grid.font(), byte))
            continue;
        const QImage usual = chipOnScreen(grid, byte, 96, 1);
        const QImage scaled = chipOnScreen(grid, byte, dotsPerInch, pixelRatio);
        QImage patch = scaled.copy(boundsOf(scaled, text));
        patch.setDevicePixelRatio(1);
        const QString at = blurredAt(patch, text, background);
        QVERIFY2(at.isEmpty(), qPrintable(byteName(byte) + QStringLiteral(" is blurred at ") + at));
        const QImage digits = usual.copy(boundsOf(usual, text));
        const QImage expected = digits.copy(testing::inkBounds(digits, text));
        QCOMPARE(patch.copy(testing::inkBounds(patch, text)),
                 expected.scaled(expected.size() * scale, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation));
    }
}

void TestCellPainter::narrowedRowKeepsChipDigits_data()
{
    QTest::addColumn<qint64>("size");

    QTest::newRow("small file") << qint64(256);
    QTest::newRow("4 GiB, eight-digit addresses") << (qint64(1) << 32);
    QTest::newRow("64 GiB, nine-digit addresses") << (qint64(1) << 36);
}

// A row of 16 chips in the text column, narrowed where long addresses leave it less room than it
// needs: each of its 32 digits shows as it does in a chip alone, none cut, none narrowed.
void TestCellPainter::narrowedRowKeepsChipDigits()
{
    QFETCH(qint64, size);

    FormFixture f;
    StringGrid &grid = *f.grid();
    QByteArray rowBytes;
    QList<QImage> expected;
    const QRgb text = grid.palette().color(QPalette::Text).rgb();
    for (int byte = 0; byte < 16; ++byte) {
        rowBytes += static_cast<char>(byte);
        expected << digitsShown(byteCell(grid, byte), text);
    }
    const QString path = f.path(QStringLiteral("file.bin"));
    testing::makeFile(path, size, rowBytes);
    f.open(path);
    const QImage cell = testing::cellImage(grid, textColumn, 1);
    const QList<QImage> shown = digitsShown(cell, text);
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype digit = 0; digit < shown.size(); ++digit)
        QVERIFY2(shown[digit] == expected[digit],
                 qPrintable(QStringLiteral("digit %1 of %2 in a cell %3 pixels wide")
                                .arg(digit % 2 + 1)
                                .arg(byteName(static_cast<int>(digit / 2)))
                                .arg(cell.width())));
}

QTEST_MAIN(TestCellPainter)
#include "tst_cell_painter.moc"
