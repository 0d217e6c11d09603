#include "widgets/grid/cell_painter.hpp"

#include "widgets/grid/cell_painter_for_tests.hpp"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>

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
constexpr qreal chipDigitScale = 0.65; // the chip's digits against the font's size
// A chip is a patch of whole pixels, a unit wider than its digits and a unit higher and lower
// than the font's capital letters, with a unit of background after it: a pixel in a font 13
// pixels high, and more in larger fonts.
constexpr qreal chipUnitFontHeight = 13;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

QFont chipFont(const QFont &font)
{
    QFont small(font);
    if (font.pointSizeF() > 0)
        small.setPointSizeF(font.pointSizeF() * chipDigitScale);
    else
        small.setPixelSize(std::max(1, qRound(font.pixelSize() * chipDigitScale)));
    return small;
}

qreal chipUnit(const QFontMetricsF &metrics)
{
    return std::max<qreal>(1, std::round(metrics.height() / chipUnitFontHeight));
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
};

// Where each piece of a text goes, and the width of it all.
struct Layout
{
    QList<Piece> pieces;
    qreal width = 0;
    bool hasChips = false;
};

Layout layOut(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const QFontMetricsF chipMetrics(chipFont(font));
    const qreal unit = chipUnit(metrics);
    Layout layout;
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
        x += std::ceil(chipMetrics.horizontalAdvance(digits) + unit) + unit;
        layout.width = x;
    }
    endRun();
    return layout;
}

void drawChip(QPainter &painter, const Piece &chip, const QColor &background)
{
    const QFont font = painter.font();
    const QFontMetricsF metrics(font);
    const QFont digitFont = chipFont(font);
    const QFontMetricsF digitMetrics(digitFont);
    // The patch spans the font's capital letters and a unit more above and below.
    const qreal digitsWidth = digitMetrics.horizontalAdvance(chip.text);
    const qreal unit = chipUnit(metrics);
    const qreal top = std::round(metrics.ascent() - metrics.capHeight()) - unit;
    const QRectF patch(chip.x, top, std::ceil(digitsWidth + unit),
                       std::round(metrics.capHeight()) + 2 * unit);
    const QColor foreground = painter.pen().color();
    painter.fillRect(patch, foreground);
    painter.setFont(digitFont);
    painter.setPen(background);
    const qreal baseline = patch.center().y() + digitMetrics.capHeight() / 2;
    painter.drawText(QPointF(patch.center().x() - digitsWidth / 2, baseline), chip.text);
    painter.setFont(font);
    painter.setPen(foreground);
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
    if (narrowed)
        painter.scale(rect.width() / layout.width, 1);
    const qreal height = rect.height();
    for (const Piece &piece : layout.pieces) {
        if (piece.chip)
            drawChip(painter, piece, background);
        else
            painter.drawText(QRectF(piece.x, 0, layout.width, height), textFlags, piece.text);
    }
    painter.restore();
}

} // namespace tesmira
