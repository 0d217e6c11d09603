/*
 * Turns hexadecimal digits into rectangles of pattern pixels by reading them out of a drawn table.
 * The runs of each of the sixteen digits are worked out once, on the first call of pixels(), and
 * later calls only copy them, shifted to each digit's place.
 */
#include "widgets/grid/chip_digits.hpp"

#include <QChar>

#include <algorithm>
#include <array>
#include <string_view>

namespace tesmira::ChipDigits {

namespace {

// The sixteen digits side by side, 0 to F, with a blank column between them; "#" is a pixel.
constexpr std::array<std::string_view, Height> digitRows {
    " ##   #    ##  ###    #  ####   ## ####  ##   ##   ##  ##    ### ##   #### ####",
    "#  # ##   #  #    #  ##  #     #      # #  # #  # #  # # #  #    # #  #    #   ",
    "#  #  #      #    # # #  ###  #       # #  # #  # #  # # #  #    #  # #    #   ",
    "#  #  #     #   ##  # #     # ###    #   ##   ### #### ###  #    #  # ###  ##  ",
    "#  #  #    #      # ####    # #  #   #  #  #    # #  # #  # #    #  # #    #   ",
    "#  #  #   #       #   #  #  # #  #  #   #  #   #  #  # #  # #    # #  #    #   ",
    " ##  ###  #### ###    #   ##   ##   #    ##  ##   #  # ###   ### ##   #### #   ",
};

constexpr int digitCount = 16;

// Sixteen digits of 4 columns with 15 gaps make 79 characters a row; a row of another length stops
// the build, as runsOf() cuts the digits out by position.
static_assert(std::all_of(digitRows.begin(), digitRows.end(), [](std::string_view row) {
    return row.size() == static_cast<std::size_t>(width(digitCount));
}));

constexpr int noDigit = -1;

// Gives 0 to 15, or noDigit: "b" becomes "B" and then 11.
int digitValue(QChar character)
{
    const char16_t code = character.toUpper().unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    return noDigit;
}

// The runs of one digit's pixels, from its own top-left corner.
QList<QRect> runsOf(int value)
{
    // Each digit starts 5 columns after the one before, so 3 starts at column 15.
    const std::size_t from
        = static_cast<std::size_t>(value) * static_cast<std::size_t>(DigitWidth + Gap);
    QList<QRect> runs;
    for (int row = 0; row < Height; ++row) {
        const std::string_view pattern
            = digitRows[static_cast<std::size_t>(row)].substr(from, DigitWidth);
        std::size_t start = pattern.find('#');
        while (start != std::string_view::npos) {
            // A run that touches the right edge has no blank after it, and the minimum ends it at
            // the pattern's width. In "#  #" the runs are 0 to 1 and 3 to 4.
            const std::size_t end = std::min(pattern.find(' ', start), pattern.size());
            runs.append(QRect(static_cast<int>(start), row, static_cast<int>(end - start), 1));
            start = pattern.find('#', end);
        }
    }
    return runs;
}

} // namespace

QList<QRect> pixels(QStringView digits)
{
    static const std::array<QList<QRect>, digitCount> runs = [] {
        std::array<QList<QRect>, digitCount> all;
        for (int value = 0; value < digitCount; ++value)
            all[static_cast<std::size_t>(value)] = runsOf(value);
        return all;
    }();
    QList<QRect> placed;
    for (qsizetype place = 0; place < digits.size(); ++place) {
        const int value = digitValue(digits[place]);
        // The character is skipped but its place is kept, since the offset comes from the place
        // and not from the digits drawn so far: in "7F" the F starts at 5.
        if (value == noDigit)
            continue;
        const int left = static_cast<int>(place) * (DigitWidth + Gap);
        for (const QRect &run : runs[static_cast<std::size_t>(value)])
            placed.append(run.translated(left, 0));
    }
    return placed;
}

} // namespace tesmira::ChipDigits
