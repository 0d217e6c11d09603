#include "page/page_cells.hpp"

#include <stdexcept>

namespace tesmira {

const QString &PageCells::text(int col, int row) const
{
    return at(col, row).text;
}

void PageCells::setText(int col, int row, const QString &text)
{
    store(col, row, text, false, false, Change::Program);
}

void PageCells::setPastTheEnd(int col, int row)
{
    store(col, row, QStringLiteral(" "), false, true, Change::Program);
}

void PageCells::setTypedText(int col, int row, const QString &text)
{
    store(col, row, text, true, false, Change::User);
}

bool PageCells::typed(int col, int row) const
{
    return at(col, row).typed;
}

bool PageCells::pastTheEnd(int col, int row) const
{
    return at(col, row).pastTheEnd;
}

void PageCells::forgetTyped() noexcept
{
    for (auto &row : m_cells) {
        for (Cell &cell : row)
            cell.typed = false;
    }
}

template<typename Cells>
auto &PageCells::cellAt(Cells &cells, int col, int row)
{
    if (!PageGeometry::isCell(col, row))
        throw std::out_of_range("Grid index out of range");
    return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const PageCells::Cell &PageCells::at(int col, int row) const
{
    return cellAt(m_cells, col, row);
}

PageCells::Cell &PageCells::at(int col, int row)
{
    return cellAt(m_cells, col, row);
}

void PageCells::store(int col, int row, const QString &text, bool typed, bool pastTheEnd,
                      Change change)
{
    // Each field set in place: the page display sets every cell of a page, each time it runs.
    Cell &cell = at(col, row);
    cell.text = text;
    cell.typed = typed;
    cell.pastTheEnd = pastTheEnd;
    // Called as it is, not through a copy as other handlers are: it runs for every cell of each
    // page shown, and the view that sets it never replaces it while it runs.
    if (OnChange)
        OnChange(col, row, change);
}

} // namespace tesmira
