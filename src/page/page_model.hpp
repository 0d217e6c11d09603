#pragma once

#include "page/page_cells.hpp"
#include "page/page_geometry.hpp"
#include "page/track_range.hpp"

#include <cstdint>

namespace tesmira {

// The page on show, kept once for the whole window: the track bar shows its range and the grid
// its cells, and each reports the user's acts into them; the page display fills it and the page
// write reads it. The range's Position is the page start once the page display has rounded it,
// its Max the open file's last offset as the Open command took it (-1 for an empty file).
// The model also knows whether the rows stand for the file that is open: an Open that got as far
// as opening a new file leaves the rows of the file before on show until a page of the new one
// is read, and nothing typed into those may reach the new file.
class PageModel
{
public:
    [[nodiscard]] TrackRange &range() noexcept { return m_range; }
    [[nodiscard]] const TrackRange &range() const noexcept { return m_range; }
    [[nodiscard]] PageCells &cells() noexcept { return m_cells; }
    [[nodiscard]] const PageCells &cells() const noexcept { return m_cells; }

    // The page start: the range's position, never negative while its minimum is 0.
    [[nodiscard]] PageOffset start() const noexcept;
    // The open file's last offset (-1 for an empty file).
    [[nodiscard]] std::int64_t lastOffset() const noexcept;
    // The offset under cell (col, row) of the page shown (PageGeometry::cellOffset).
    [[nodiscard]] PageOffset cellOffset(int col, int row) const noexcept;
    // The byte cell that shows `offset` on the page shown (PageGeometry::byteCellOf); none when
    // the page does not hold it.
    [[nodiscard]] std::optional<PageGeometry::GridCell>
    byteCellOf(PageOffset offset) const noexcept;

    // Another file is open now: what the rows show, and what was typed into them, belong to the
    // file before it.
    void fileReplaced() noexcept;
    // A page of the open file is being read into the rows: from here on they stand for it, and
    // nothing has been typed into it yet.
    void readingBegun() noexcept;
    // Whether the rows stand for a page of the open file.
    [[nodiscard]] bool ofOpenFile() const noexcept { return m_ofOpenFile; }

private:
    TrackRange m_range;
    PageCells m_cells;
    bool m_ofOpenFile = false;
};

} // namespace tesmira
