/*
 * Turns the range's position into cell offsets and tracks whether the rows belong to the open
 * file.
 */
#include "page/page_model.hpp"

namespace tesmira {

PageOffset PageModel::start() const noexcept
{
    return static_cast<PageOffset>(m_range.Position());
}

std::int64_t PageModel::lastOffset() const noexcept
{
    return m_range.Max();
}

PageOffset PageModel::cellOffset(int col, int row) const noexcept
{
    return PageGeometry::cellOffset(start(), col, row);
}

std::optional<PageGeometry::GridCell> PageModel::byteCellOf(PageOffset offset) const noexcept
{
    return PageGeometry::byteCellOf(start(), offset);
}

void PageModel::fileReplaced() noexcept
{
    m_cells.forgetTyped();
    m_ofOpenFile = false;
}

void PageModel::readingBegun() noexcept
{
    // Until refilled, cells typed into before would otherwise count as edits at the new page's
    // offsets.
    m_cells.forgetTyped();
    m_ofOpenFile = true;
}

} // namespace tesmira
