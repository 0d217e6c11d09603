#include "widgets/grid/cell_painter.hpp"

#include "widgets/grid/cell_painter_for_tests.hpp"
#include "widgets/grid/chip_digits.hpp"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tesmira {

namespace {

// SYMBOL FOR NULL; the 31 after it picture the control codes 01h to 1Fh.
constexpr char32_t firstControlPicture = 0x2400;
constexpr char32_t spacePicture = 0x2420;
constexpr char32_t deletePicture = 0x2421;
constexpr char32_t deleteCode = 0x7F;
constexpr char16_t replacementCharacter = u'\uFFFD';
// A chip is a patch of whole units across the middle of the font's capital letters: its digits
// (ChipDigits, a unit to each of their pixels) with a unit of margin round them, and a unit of
// background after it. A unit is a pixel in a font 13 pixels high, and more in larger fonts.
constexpr qreal chipUnitFontHeight = 13;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

qreal chipUnit(const QFontMetricsF &metrics)
{
    return std::max<qreal>(1, std::round(metrics.height() / chipUnitFontHeight));
}

// The width of the patch of a chip that shows `digits` digits, without the gap after it.
qreal chipWidth(qreal unit, qsizetype digits)
{
    return (ChipDigits::width(static_cast<int>(digits)) + 2) * unit;
}

qreal chipHeight(qreal unit)
{
    return (ChipDigits::Height + 2) * unit;
}

// The code a chip shows: the one a control picture stands for, or the character's own.
char32_t chipCode(char32_t character)
{
    if (character >= firstControlPicture && character < spacePicture)
        return character - firstControlPicture;
    if (character == spacePicture)
        return u' ';
    if (character == deletePicture)
        return deleteCode;
    return character;
}

bool isChip(const QFontMetricsF &metrics, char32_t character)
{
    // Every text font has the printable ASCII characters.
    if (character >= u' ' && character < deleteCode)
        return false;
    if (character >= firstControlPicture && character <= deletePicture)
        return true;
    switch (QChar::category(character)) {
    case QChar::Other_Format:
        return true;
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        // Qt draws these as blanks in a single line.
        return false;
    default:
        return !metrics.inFontUcs4(character);
    }
}

// A run of characters drawn as they are, or one chip, placed at x from the text's left edge.
struct Piece
{
    QString text;
    bool chip = false;
    qreal x = 0;
    // Up to the next piece, or to the end of the text.
    qreal width = 0;
};

// Where each piece of a text goes, and the width of it all.
struct Layout
{
    QList<Piece> pieces;
    qreal width = 0;
    bool hasChips = false;
    // The chips' unit in the font, and the top of their patches from the text's top.
    qreal unit = 1;
    qreal chipTop = 0;
};

Layout layOut(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const qreal unit = chipUnit(metrics);
    Layout layout;
    layout.unit = unit;
    layout.chipTop = std::round(metrics.ascent() - metrics.capHeight() / 2 - chipHeight(unit) / 2);
    qreal x = 0;
    QString run;
    const auto endRun = [&] {
        if (run.isEmpty())
            return;
        layout.pieces.append({run, false, x});
        layout.width = std::max(layout.width, x + metrics.boundingRect(run).right());
        x += metrics.horizontalAdvance(run);
        layout.width = std::max(layout.width, x);
        run.clear();
    };
    for (const char32_t character : text.toUcs4()) {
        if (!isChip(metrics, character)) {
            run += QString::fromUcs4(&character, 1);
            continue;
        }
        endRun();
        const QString digits = QString::number(chipCode(character), 16)
                                   .toUpper()
                                   .rightJustified(2, QLatin1Char('0'));
        x = std::ceil(x);
        layout.pieces.append({digits, true, x});
        layout.hasChips = true;
        x += chipWidth(unit, digits.size()) + unit;
        layout.width = x;
    }
    endRun();
    for (qsizetype index = 0; index < layout.pieces.size(); ++index) {
        const bool last = index + 1 == layout.pieces.size();
        layout.pieces[index].width
            = (last ? layout.width : layout.pieces[index + 1].x) - layout.pieces[index].x;
    }
    return layout;
}

// How a text is drawn narrowed into `room`. Its chips keep their patches whole, digits and
// margins, and the rest narrows alike: the characters and the gaps after the chips, though a
// character keeps at least half its width. Where that is still too wide, everything narrows alike
// from there, the chips' digits too.
struct Narrowing
{
    // How much of their widths the gaps after the chips and the characters keep, and how much of
    // the whole beyond that.
    qreal gaps = 1;
    qreal characters = 1;
    qreal squeeze = 1;
};

Narrowing narrowing(const Layout &layout, qreal room)
{
    const qreal unit = layout.unit;
    qreal patches = 0;
    qreal gaps = 0;
    for (const Piece &piece : layout.pieces) {
        if (piece.chip) {
            patches += chipWidth(unit, piece.text.size());
            gaps += piece.width - chipWidth(unit, piece.text.size());
        }
    }
    const qreal characters = layout.width - patches - gaps;
    const qreal even = (room - patches) / (layout.width - patches);
    Narrowing result;
    if (characters > 1e-6)
        result.characters = std::clamp(even, qreal(0.5), qreal(1));
    if (gaps > 0) {
        result.gaps = std::clamp((room - patches - characters * result.characters) / gaps, qreal(0),
                                 qreal(1));
    }
    const qreal width = patches + gaps * result.gaps + characters * result.characters;
    if (width > room)
        result.squeeze = room / width;
    return result;
}

// Draws the chip for `digits` of a text laid out as `layout` with its left edge at `left` in the
// painter's coordinates, in the text colour with its digits in `background`. It goes by the
// device's own pixels: the patch is snapped to them, and each pixel of the digits' patterns is a
// square of as many whole device pixels as a unit spans, so that a scaled screen shows the digits
// as sharp as an unscaled one, a little apart from the patch's edges where the scale is not whole.
// Only a painter narrowed to less than a device pixel a unit draws them narrower than that,
// smoothed.
void drawChip(QPainter &painter, const Layout &layout, const QString &digits, qreal left,
              const QColor &background)
{
    const qreal unit = layout.unit;
    const QTransform toDevice = painter.deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    // A hair below a whole number of device pixels, from the transform's rounding, counts as it.
    const auto wholePixels
        = [](qreal pixels) { return pixels < 1 ? pixels : std::floor(pixels + 1e-6); };
    const qreal pixelWidth = wholePixels(unit * std::abs(toDevice.m11()));
    const qreal pixelHeight = std::max<qreal>(1, wholePixels(unit * std::abs(toDevice.m22())));
    const bool smoothed = pixelWidth < 1;
    const QRectF mapped = toDevice.mapRect(
        QRectF(left, layout.chipTop, chipWidth(unit, digits.size()), chipHeight(unit)));
    const auto snap = [](qreal edge) { return static_cast<qreal>(qRound(edge)); };
    QRectF patch(QPointF(snap(mapped.left()), snap(mapped.top())),
                 QPointF(snap(mapped.right()), snap(mapped.bottom())));
    if (smoothed) {
        patch.setLeft(mapped.left());
        patch.setRight(mapped.right());
    }
    const qreal digitsLeft
        = (patch.width() - ChipDigits::width(static_cast<int>(digits.size())) * pixelWidth) / 2;
    const QPointF origin(patch.left() + (smoothed ? digitsLeft : std::floor(digitsLeft)),
                         patch.top()
                             + std::floor((patch.height() - ChipDigits::Height * pixelHeight) / 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, smoothed);
    painter.fillRect(fromDevice.mapRect(patch), painter.pen().color());
    for (const QRect &run : ChipDigits::pixels(digits)) {
        const QRectF square(origin.x() + run.x() * pixelWidth, origin.y() + run.y() * pixelHeight,
                            run.width() * pixelWidth, pixelHeight);
        painter.fillRect(fromDevice.mapRect(square), background);
    }
    painter.restore();
}

} // namespace

bool drawnAsChip(const QFont &font, char32_t character)
{
    return isChip(QFontMetricsF(font), character);
}

QString drawnCharacters(const QString &text)
{
    QString drawn = text;
    for (QChar &character : drawn) {
        const char16_t code = character.unicode();
        if (code < 0x20)
            character = QChar(static_cast<char16_t>(firstControlPicture + code));
        else if (code == deleteCode)
            character = QChar(static_cast<char16_t>(deletePicture));
        else if (code >= 0x80 && code < 0xA0)
            character = QChar(replacementCharacter);
    }
    return drawn;
}

qreal cellTextWidth(const QFont &font, const QString &text)
{
    return layOut(font, text).width;
}

void drawCellText(QPainter &painter, const QRect &rect, const QString &text,
                  const QColor &background, bool condense)
{
    const bool printableAscii = std::all_of(text.begin(), text.end(), [](QChar character) {
        return character.unicode() >= u' ' && character.unicode() < deleteCode;
    });
    if (printableAscii && !condense) {
        painter.drawText(rect, textFlags, text);
        return;
    }
    const Layout layout = layOut(painter.font(), text);
    const bool narrowed = condense && layout.width > rect.width();
    if (!layout.hasChips && !narrowed) {
        painter.drawText(rect, textFlags, text);
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    const qreal unit = layout.unit;
    const Narrowing narrow = narrowed ? narrowing(layout, rect.width()) : Narrowing {};
    painter.scale(narrow.squeeze, 1);
    const qreal height = rect.height();
    qreal x = 0;
    for (const Piece &piece : layout.pieces) {
        if (piece.chip) {
            drawChip(painter, layout, piece.text, x, background);
            const qreal patch = chipWidth(unit, piece.text.size());
            x += patch + (piece.width - patch) * narrow.gaps;
            continue;
        }
        painter.save();
        painter.translate(x, 0);
        painter.scale(narrow.characters, 1);
        painter.drawText(QRectF(0, 0, layout.width, height), textFlags, piece.text);
        painter.restore();
        x += piece.width * narrow.characters;
    }
    painter.restore();
}

} // namespace tesmira
