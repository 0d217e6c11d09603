/*
 * Joins the track bar and the grid into one page: the bar gives the offsets, the grid the texts
 * and edited marks. After fileReplaced(), editedCells() stays empty until readingBegun(), so cells
 * left from the previous file are not taken for the new one's.
 */
#include "app/shown_page.hpp"

#include "view/page_geometry.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/track_bar/track_bar.hpp"

namespace tesmira {

static_assert(StringGrid::ColCount == PageGeometry::ColumnCount
                  && StringGrid::RowCount == PageGeometry::RowCount,
              "the grid has a column for each byte of a row and a row for each row of a page");
static_assert(StringGrid::FixedCols == PageGeometry::FirstByteColumn && StringGrid::FixedRows == 1,
              "the address column and the header row are the grid's fixed ones");

ShownPage::ShownPage(StringGrid &grid, const TrackBar &trackBar)
    : m_grid(grid)
    , m_trackBar(trackBar)
{ }

FileOffset ShownPage::start() const noexcept
{
    // The track bar's minimum is 0, so its position is never negative.
    return static_cast<FileOffset>(m_trackBar.Position());
}

std::int64_t ShownPage::lastOffset() const noexcept
{
    return m_trackBar.Max();
}

void ShownPage::fileReplaced() noexcept
{
    m_grid.clearEdited();
    m_ofOpenFile = false;
}

void ShownPage::readingBegun() noexcept
{
    // start() follows the track bar at once, so a mark kept from the page before would be paired
    // with an offset on the new page.
    m_grid.clearEdited();
    m_ofOpenFile = true;
}

std::vector<EditedCell> ShownPage::editedCells() const
{
    std::vector<EditedCell> cells;
    if (!m_ofOpenFile)
        return cells;
    // Row 0 is the header. With start() at 256, the third byte column of row 2 gives 256 + 16 + 2
    // = 274; the cells come out in ascending offset order.
    for (int row = 1; row <= PageGeometry::PageRows; ++row) {
        for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
            if (m_grid.Edited(col, row))
                cells.push_back(
                    {PageGeometry::cellOffset(start(), col, row), m_grid.Cells(col, row)});
        }
    }
    return cells;
}

} // namespace tesmira
