/*
 * Works out where a key takes the current cell, without touching any grid. The key first gives a
 * target that may lie outside the cells; this is then held to the non-fixed ones, and last the
 * anchor either follows or stays.
 */
#include "widgets/grid/grid_navigation.hpp"

#include <algorithm>

namespace tesmira {

bool GridCursor::inRange(int c, int r) const noexcept
{
    // The anchor may lie on either side of the current cell, and both edges count as inside.
    return c >= std::min(col, anchorCol) && c <= std::max(col, anchorCol)
        && r >= std::min(row, anchorRow) && r <= std::max(row, anchorRow);
}

std::optional<GridCursor> navigate(int key, Qt::KeyboardModifiers modifiers,
                                   const GridCursor &cursor, const GridBounds &bounds,
                                   int pageRows) noexcept
{
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int firstCol = bounds.fixedCols;
    const int lastCol = bounds.colCount - 1;
    const int firstRow = bounds.fixedRows;
    const int lastRow = bounds.rowCount - 1;
    // Wide enough that a page of any size cannot overflow.
    long long col = cursor.col;
    long long row = cursor.row;
    switch (key) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= pageRows;
        break;
    case Qt::Key_PageDown:
        row += pageRows;
        break;
    case Qt::Key_Home:
        col = firstCol;
        if (ctrl)
            row = firstRow;
        break;
    case Qt::Key_End:
        col = lastCol;
        if (ctrl)
            row = lastRow;
        break;
    default:
        return std::nullopt;
    }
    GridCursor moved = cursor;
    // std::clamp needs at least one non-fixed cell each way. Page Up by 16 from row 5 gives -11,
    // held to row 1.
    moved.col = static_cast<int>(std::clamp<long long>(col, firstCol, lastCol));
    moved.row = static_cast<int>(std::clamp<long long>(row, firstRow, lastRow));
    // Returned before the anchor is touched, so a plain arrow at the edge keeps a stretched range.
    if (moved.col == cursor.col && moved.row == cursor.row)
        return cursor;
    if (!(modifiers & Qt::ShiftModifier)) {
        moved.anchorCol = moved.col;
        moved.anchorRow = moved.row;
    }
    return moved;
}

} // namespace tesmira
