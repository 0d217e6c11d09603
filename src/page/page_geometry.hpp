#pragma once

#include <cstdint>
#include <optional>

namespace tesmira {

// A byte's place in the file as the page shows it: the file layer's offset, unsigned 64 bits
// (the page reader, where the two meet, holds them to one type).
using PageOffset = std::uint64_t;

// The page's shape in the grid, the one that every layer goes by: the address column, the 16
// byte columns, the text column; a header row, then one row for each 16 bytes, 16 rows to a
// page. The address column and the header row are the fixed ones, never current, never edited.
namespace PageGeometry {
inline constexpr int RowLength = 16;
inline constexpr int PageRows = 16;
inline constexpr PageOffset PageLength = PageOffset {RowLength} * PageRows;
inline constexpr int AddressColumn = 0;
inline constexpr int FirstByteColumn = AddressColumn + 1;
inline constexpr int TextColumn = FirstByteColumn + RowLength;
inline constexpr int HeaderRow = 0;
inline constexpr int ColumnCount = TextColumn + 1;
inline constexpr int RowCount = PageRows + 1;
inline constexpr int FixedColumns = FirstByteColumn;
inline constexpr int FixedRows = HeaderRow + 1;
// A page step of the track bar moves two rows.
inline constexpr std::int64_t PageStep = std::int64_t {2} * RowLength;

// Whether (col, row) is one of the grid's cells.
[[nodiscard]] constexpr bool isCell(int col, int row) noexcept
{
    return col >= 0 && col < ColumnCount && row >= 0 && row < RowCount;
}

// Whether a cell is in the address column or the header row.
[[nodiscard]] constexpr bool isFixed(int col, int row) noexcept
{
    return col < FixedColumns || row < FixedRows;
}

// Whether a cell of the page's rows shows a byte.
[[nodiscard]] constexpr bool isByteCell(int col, int row) noexcept
{
    return col >= FirstByteColumn && col < TextColumn && row >= FixedRows && row < RowCount;
}

// The offset of the first byte of grid row `row` (1 to 16) of the page at `pageStart`.
[[nodiscard]] constexpr PageOffset rowOffset(PageOffset pageStart, int row) noexcept
{
    return pageStart + PageOffset {RowLength} * static_cast<PageOffset>(row - FixedRows);
}

// The offset under grid cell (col, row) of the page at `pageStart`: the byte that a byte column
// shows; the text column gives the first byte of the next row.
[[nodiscard]] constexpr PageOffset cellOffset(PageOffset pageStart, int col, int row) noexcept
{
    return rowOffset(pageStart, row) + static_cast<PageOffset>(col - FirstByteColumn);
}

// A cell of the grid, by its column and row.
struct GridCell
{
    int col = 0;
    int row = 0;

    bool operator==(const GridCell &) const = default;
};

// The byte cell that shows `offset` on the page at `pageStart`; none when the page does not hold
// it.
[[nodiscard]] constexpr std::optional<GridCell> byteCellOf(PageOffset pageStart,
                                                           PageOffset offset) noexcept
{
    if (offset < pageStart || offset - pageStart >= PageLength)
        return std::nullopt;
    const auto distance = static_cast<int>(offset - pageStart);
    return GridCell {FirstByteColumn + distance % RowLength, FixedRows + distance / RowLength};
}

// Whether `offset` holds a byte of a file whose last offset is `lastOffset` (-1 when it is
// empty); every other offset lies past the end.
[[nodiscard]] constexpr bool insideFile(PageOffset offset, std::int64_t lastOffset) noexcept
{
    return lastOffset >= 0 && offset <= static_cast<PageOffset>(lastOffset);
}
} // namespace PageGeometry

} // namespace tesmira
