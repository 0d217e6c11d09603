#pragma once

#include <QtGlobal>

class QColor;
class QFont;
class QPainter;
class QRect;
class QString;

namespace tesmira {

// How the grid draws a cell's text: in one line from the top-left corner of the text's rectangle,
// clipped at its edges. A character that the font would draw as nothing or as an empty box is
// drawn as a chip instead: its code as two or more hexadecimal digits of whole pixels
// (chip_digits.hpp), in the background colour on a patch of the text colour. That covers format
// characters such as the soft hyphen, characters without a glyph in the font or its fallbacks, and
// the control pictures U+2400 to U+2421, which few fonts have; a control picture's chip shows the
// code it stands for (U+2400 shows 00, U+2409 shows 09, U+2421 shows 7F). Control codes themselves
// and line breaks show as blanks, as Qt draws them in one line.

// A text column cell as drawn and read aloud: its control codes become their control pictures
// (U+2400 to U+241F, DEL U+2421), drawn as chips, and the C1 codes, which have no picture,
// U+FFFD; the cell itself keeps the original characters.
[[nodiscard]] QString drawnCharacters(const QString &text);

// The width, in pixels, that `text` takes when drawn in `font`, its glyphs' ink included.
[[nodiscard]] qreal cellTextWidth(const QFont &font, const QString &text);

// Draws `text` in `rect` with the painter's font and pen; `background` is the colour under it.
// With `condense`, a text wider than the rectangle is narrowed to fit instead of being cut; its
// chips keep their digits whole as long as the rest can make the room.
void drawCellText(QPainter &painter, const QRect &rect, const QString &text,
                  const QColor &background, bool condense);

} // namespace tesmira
