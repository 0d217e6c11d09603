#pragma once

#include <QList>
#include <QRect>
#include <QStringView>

// The hexadecimal digits of a chip, drawn from patterns of whole pixels of the program's own
// rather than from a font. A font's digits small enough for a chip are five or six pixels high at
// 96 dpi, and hinting and anti-aliasing smear them into one another (09 as 03, 0B as 08), each
// font in its own way; a pattern's pixels land on the screen's pixels as they are, and larger
// fonts take each of them as a square of whole pixels. Each digit is 4 pattern pixels wide and 7
// high, with one pixel between two digits. The digits that fonts make alike differ here by whole
// strokes: 0 and 8 by the 8's waist, B and 8 by the B's flat side and smaller upper bowl, D by its
// bevelled corners, 1 and 7 by the 1's foot, 3 and 8 by the 3's open left side, 5 and 6 by the
// 6's closed lower bowl, A and 4 by the A's arch, and C, E and F by the E's and F's bars.
namespace tesmira::ChipDigits {

inline constexpr int DigitWidth = 4;
inline constexpr int Height = 7;
inline constexpr int Gap = 1;

// The width in pattern pixels of `count` digits side by side.
[[nodiscard]] constexpr int width(int count)
{
    return count <= 0 ? 0 : count * (DigitWidth + Gap) - Gap;
}

// The pixels of `digits` (0 to 9 and A to F, in either case; any other character stays blank) in
// pattern pixels from the first digit's top-left corner, as runs of one row each.
[[nodiscard]] QList<QRect> pixels(QStringView digits);

} // namespace tesmira::ChipDigits
