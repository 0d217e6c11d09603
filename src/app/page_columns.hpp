#pragma once

#include "datafile/file_offset.hpp"
#include "widgets/grid/string_grid.hpp"

#include <array>
#include <cstdint>

class QFont;
class QString;

namespace tesmira {

// Sizes the grid's cells to the texts that the page display writes, in the grid's font, so that
// each is drawn whole. Every column and row keeps at least the size it had when this object took
// the grid over, and grows only as far as its widest possible text needs: the address column to
// the widest address of the open file, the byte columns to two hexadecimal digits, the rows to a
// line of text. Once rows are shown, the text column grows to 16 of the widest characters, but
// only as far as the grid has room beside the other columns, so that all of them stay visible; a
// row text wider than that is drawn narrowed to fit.
class PageColumns
{
public:
    // Takes over the grid's sizes as the least ones and sizes everything but the address column.
    explicit PageColumns(StringGrid &grid);

    // Sizes the address column to the addresses of a file whose last offset is `lastOffset` (-1
    // for an empty file), and the text column to the room left. Cheap when the file's largest
    // address is the one of the last call.
    void fitAddresses(std::int64_t lastOffset);

    // Sizes the text column for the rows that the page display writes. Until the first call the
    // column, still empty, keeps its least width. Measuring every character a row can show takes
    // milliseconds, so it belongs to the first page shown rather than to the window's start, and
    // is skipped while rows of a few of the widest characters already need all the room there is.
    void fitRowTexts();

private:
    void fitTextColumn();

    StringGrid &m_grid;
    std::array<int, StringGrid::ColCount> m_leastWidths {};
    bool m_rowsShown = false;
    // Whether m_textColumnNeed covers every character; until then it covers the likeliest widest
    // ones, a need that the whole set can only exceed.
    bool m_needMeasured = false;
    int m_textColumnNeed = 0; // 0 until rows are shown
    FileOffset m_largestAddress = 0; // of the last fit; 0 before the first one
};

// The widest text, in `font`, of the addresses 0, 16, 32, ... up to `largest` (a multiple of 16),
// as the page display writes them.
[[nodiscard]] QString widestAddressText(const QFont &font, FileOffset largest);

} // namespace tesmira
