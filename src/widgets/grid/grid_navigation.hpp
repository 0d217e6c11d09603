#pragma once

#include <Qt>

#include <optional>

namespace tesmira {

// The rows and columns that navigation keeps the current cell within: the fixed ones (at the top
// and left, never current) among them.
struct GridBounds
{
    int colCount = 0;
    int rowCount = 0;
    int fixedCols = 0;
    int fixedRows = 0;
};

// The current cell and the other corner of the range stretched with Shift.
struct GridCursor
{
    int col = 0;
    int row = 0;
    int anchorCol = 0;
    int anchorRow = 0;

    // Whether a cell lies in the range between the anchor and the current cell.
    [[nodiscard]] bool inRange(int c, int r) const noexcept;

    friend bool operator==(const GridCursor &, const GridCursor &) = default;
};

// Where a key moves the current cell: arrows by one cell, Page Up and Page Down by `pageRows`
// rows, Home and End to the first and last column (with Ctrl also to the first and last row), all
// held inside the non-fixed cells. With Shift the anchor stays and the range stretches; without
// it the anchor follows the cell. A key that would leave the cell where it is gives `cursor`
// unchanged, anchor included. Keys that move nothing, and any key with Alt or Meta, give nothing.
[[nodiscard]] std::optional<GridCursor> navigate(int key, Qt::KeyboardModifiers modifiers,
                                                 const GridCursor &cursor, const GridBounds &bounds,
                                                 int pageRows) noexcept;

} // namespace tesmira
