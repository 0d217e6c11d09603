#pragma once

#include "datafile/file_offset.hpp"

#include <cstdint>

// Where a page of the file stands in the grid: the address column, the 16 byte columns, the
// text column; one grid row for each 16 bytes, 16 rows to a page.
namespace tesmira::PageGeometry {
inline constexpr int RowLength = 16;
inline constexpr int PageRows = 16;
inline constexpr FileOffset PageLength = FileOffset {RowLength} * PageRows;
inline constexpr int AddressColumn = 0;
inline constexpr int FirstByteColumn = AddressColumn + 1;
inline constexpr int TextColumn = FirstByteColumn + RowLength;
// The grid's shape: a header row above the page's rows.
inline constexpr int ColumnCount = TextColumn + 1;
inline constexpr int RowCount = PageRows + 1;
// A page step of the track bar moves two rows.
inline constexpr std::int64_t PageStep = std::int64_t {2} * RowLength;

// The offset of the first byte of grid row `row` (1 to 16) of the page at `pageStart`.
[[nodiscard]] constexpr FileOffset rowOffset(FileOffset pageStart, int row) noexcept
{
    return pageStart + FileOffset {RowLength} * static_cast<FileOffset>(row - 1);
}

// The offset under grid cell (col, row) of the page at `pageStart`: the byte that a byte column
// shows; the text column gives the first byte of the next row.
[[nodiscard]] constexpr FileOffset cellOffset(FileOffset pageStart, int col, int row) noexcept
{
    return rowOffset(pageStart, row) + static_cast<FileOffset>(col - FirstByteColumn);
}

// Whether `offset` holds a byte of a file whose last offset is `lastOffset` (-1 when it is
// empty); every other offset lies past the end.
[[nodiscard]] constexpr bool insideFile(FileOffset offset, std::int64_t lastOffset) noexcept
{
    return lastOffset >= 0 && offset <= static_cast<FileOffset>(lastOffset);
}
} // namespace tesmira::PageGeometry
