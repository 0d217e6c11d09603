#pragma once

#include "page/page_geometry.hpp"
#include "widgets/grid/grid_metrics.hpp"

#include <QString>
#include <QTableView>

#include <functional>
#include <memory>

class QLineEdit;

namespace tesmira {

class PageCells;

// A grid showing the page's cells (PageCells), in the page's shape: one fixed row and one fixed
// column, a current cell and an in-place editor, which stores what the user types into the cells
// as typed. It raises OnSelectCell, OnGetEditText and OnSetEditText at fixed moments:
// - OnSelectCell(col, row, canSelect) before a user's move makes (col, row) current: a click on
//   another non-fixed cell, arrows, Page Up/Down, Home/End, Ctrl+Home/End, the wheel. Nothing
//   else selects a cell, and a move that would not change the current cell raises nothing.
// - OnGetEditText(col, row, value) when the editor is filled from the current cell: on opening
//   (Enter, F2, a click on the current cell, a typed character or Backspace) and when the
//   program replaces the text of the cell being edited (what the handler throws then reaches the
//   program's call). The handler may change `value`.
// - OnSetEditText(col, row, value) after every change the user makes in the editor (the text is
//   already stored in the cell), and once more when the editor closes: on Enter, on a move to
//   another cell (keyboard: after OnSelectCell; mouse: before it) and when the focus goes to
//   another control of the window.
// Handlers run synchronously inside the grid's input handling, each through a copy of itself, so
// a handler may replace itself while it runs.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    // The grid's shape as its users name it: the page's (PageGeometry).
    static constexpr int ColCount = PageGeometry::ColumnCount;
    static constexpr int RowCount = PageGeometry::RowCount;
    static constexpr int FixedCols = PageGeometry::FixedColumns;
    static constexpr int FixedRows = PageGeometry::FixedRows;
    static constexpr int TextIndent = GridMetrics::TextIndent;

    // Shows `cells`, which outlive the grid.
    explicit StringGrid(PageCells &cells, QWidget *parent = nullptr);
    ~StringGrid() override;

    // The cells shown.
    [[nodiscard]] PageCells &cells() const noexcept;

    // Width of a column's cells in pixels, not counting its 1-pixel grid line; a negative width
    // counts as 0. Both throw std::out_of_range for a column outside the grid.
    [[nodiscard]] int ColWidths(int col) const;
    void setColWidths(int col, int width);

    // Height of a row's cells in pixels, not counting its 1-pixel grid line; a negative height
    // counts as 0. Both throw std::out_of_range for a row outside the grid.
    [[nodiscard]] int RowHeights(int row) const;
    void setRowHeights(int row, int height);

    // Whether a column's texts, when wider than its cells, are drawn narrowed to fit instead of
    // cut at the cell's edge; off for every column at first. Throws std::out_of_range for a
    // column outside the grid.
    void setCondensedText(int col, bool condensed);

    // The current cell; column 1, row 1 from the start, without any event.
    [[nodiscard]] int Col() const noexcept;
    [[nodiscard]] int Row() const noexcept;

    // Whether the in-place editor is open.
    [[nodiscard]] bool EditorMode() const;

    // Closes the in-place editor when it is open, its text stored, as when the focus passes to
    // another control (OnSetEditText). What the handler throws reaches the caller.
    void closeInplaceEditor();

    // The program's selection of byte or text cell (col, row), as a click on another cell makes
    // it: the open editor closes first (OnSetEditText), then OnSelectCell is raised, also when the
    // cell is current already (the byte under it may be another by then), and the cell becomes
    // current when the handler allows it. Throws std::out_of_range for a fixed cell or one outside
    // the grid; what a handler throws reaches the caller.
    void selectCell(int col, int row);

    // The in-place editor (tests and the accessibility layer look at it).
    [[nodiscard]] QLineEdit *InplaceEditor() const noexcept;

    // How a column's cells are drawn and read to a screen reader, when that differs from their
    // text (characters without a glyph); the cells keep their text. An empty function restores
    // the text. Throws std::out_of_range for a column outside the grid.
    void setDrawnText(int col, std::function<QString(const QString &)> drawnText);

    // What a screen reader reads for a cell, given its column, row and drawn text, where that
    // differs from what is drawn (a blank that stands for no byte at all); an empty function
    // reads the drawn text. A failing function reads the drawn text too.
    void setSpokenText(std::function<QString(int col, int row, const QString &drawn)> spokenText);

    // A screen reader heads each column with its cell in the fixed row and each row with its cell
    // in the fixed column; this names a column whose fixed-row cell is empty (an empty name
    // removes it). Throws std::out_of_range for a column outside the grid.
    void setColumnHeaderName(int col, const QString &name);

    std::function<void(int col, int row, bool &canSelect)> OnSelectCell;
    std::function<void(int col, int row, QString &value)> OnGetEditText;
    std::function<void(int col, int row, const QString &value)> OnSetEditText;
    // Raised after the grid has taken the keyboard focus (also back from its editor).
    std::function<void()> OnEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void keyboardSearch(const QString &search) override;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tesmira
