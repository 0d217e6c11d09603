/*
 * Collects the typed byte cells in row order, pairing each text with its offset for the page
 * write.
 */
#include "edit/edited_cells.hpp"

#include "page/page_model.hpp"

namespace tesmira {

std::vector<EditedCell> editedCells(const PageModel &page)
{
    std::vector<EditedCell> cells;
    // Offsets of rows left from another file would point into the new one.
    if (!page.ofOpenFile())
        return cells;
    const PageCells &texts = page.cells();
    for (int row = PageGeometry::FixedRows; row < PageGeometry::RowCount; ++row) {
        for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
            if (texts.typed(col, row))
                cells.push_back({page.cellOffset(col, row), texts.text(col, row)});
        }
    }
    return cells;
}

} // namespace tesmira
