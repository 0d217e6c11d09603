#pragma once

#include "page/page_geometry.hpp"

#include <QString>

#include <array>
#include <functional>

namespace tesmira {

// The texts of the grid's cells, in the page's shape (PageGeometry): the header row, and for each
// row of the page its address, its byte cells and its characters; which cells the user typed
// into since the program last set them; which byte cells stand for no byte at all, past the end
// of the file. Any text of any length. Cells are addressed (col, row).
class PageCells
{
public:
    // Who changed a cell.
    enum class Change { Program, User };

    // A cell's text. Throws std::out_of_range for a cell outside the grid.
    [[nodiscard]] const QString &text(int col, int row) const;
    // A text of the program's: the cell no longer counts as typed into, nor as past the end.
    // Throws std::out_of_range for a cell outside the grid, and what OnChange throws (the text
    // is stored by then).
    void setText(int col, int row, const QString &text);
    // A byte cell whose offset lies past the end of the file: it shows a single blank, which a
    // screen reader reads as lying past the end, and which converts to the byte 00h like any
    // blank. Throws as setText().
    void setPastTheEnd(int col, int row);
    // A text the user typed into the cell. Throws as setText().
    void setTypedText(int col, int row, const QString &text);

    // Whether the user typed into the cell since the program last set its text or forgetTyped()
    // ran. Throws std::out_of_range for a cell outside the grid.
    [[nodiscard]] bool typed(int col, int row) const;
    // Whether the cell shows the blank of a byte past the end, as setPastTheEnd() left it. Throws
    // std::out_of_range for a cell outside the grid.
    [[nodiscard]] bool pastTheEnd(int col, int row) const;
    // Forgets what the user typed: the texts stay, as if the program had set them.
    void forgetTyped() noexcept;

    // Told after each change of a cell's text, with who made it: the grid showing the cells
    // repaints the cell, and fills its editor again when the program replaced the edited text.
    // It must not replace itself while it runs.
    std::function<void(int col, int row, Change change)> OnChange;

private:
    struct Cell
    {
        QString text;
        bool typed = false;
        bool pastTheEnd = false;
    };

    // The cell (col, row) of `cells`, either constness. Throws std::out_of_range outside the grid.
    template<typename Cells>
    static auto &cellAt(Cells &cells, int col, int row);
    [[nodiscard]] const Cell &at(int col, int row) const;
    [[nodiscard]] Cell &at(int col, int row);
    void store(int col, int row, const QString &text, bool typed, bool pastTheEnd, Change change);

    std::array<std::array<Cell, PageGeometry::ColumnCount>, PageGeometry::RowCount> m_cells;
};

} // namespace tesmira
