#pragma once

#include "page/page_cells.hpp"
#include "page/page_geometry.hpp"
#include "widgets/grid/grid_headers.hpp"
#include "widgets/grid/grid_navigation.hpp"
#include "widgets/guarded.hpp"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <functional>

namespace tesmira {

// The string grid's cells as Qt's view sees them: the texts of the page's cells (PageCells), an
// edit of the user's stored into them as typed; what each column draws and a screen reader reads
// of them; and where the current cell and the Shift range are (which the cells' look depends
// on). Cells are addressed (col, row) as the grid addresses them; callers keep inside the grid.
class CellModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using DrawnText = std::function<QString(const QString &)>;
    using SpokenText = std::function<QString(int col, int row, const QString &drawn)>;

    // Shows `cells`, which outlive the model.
    CellModel(PageCells &cells, QObject *parent);
    ~CellModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent) const override;
    // The text for the display and edit roles, the spoken text for the accessible text role.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    // A text the user typed, for the edit role: stored as typed when it differs from the cell's.
    // Throws what the cells' OnChange throws.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // A screen reader's headers: the fixed row's and the fixed column's cells.
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    // Every cell is enabled; those outside the fixed row and column are editable only while the
    // grid opens its editor (setOpening).
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Lets Qt's view open an editor, which it does only over an editable cell, while `opening`.
    // Otherwise no cell is editable to Qt, which then hands the keys typed on the grid to it as
    // key presses whatever input method runs: the grid's keys decide when its editor opens.
    void setOpening(bool opening) noexcept { m_opening = opening; }

    [[nodiscard]] const QString &text(int col, int row) const;

    // What is drawn in the cell. A failing drawn-text function draws the text itself, and its
    // failure is shown once the paint is over (see DeferredFailure).
    [[nodiscard]] QString shownText(int col, int row) const;
    // What a screen reader reads for the cell; a failing spoken-text function reads the drawn
    // text, its failure shown as for shownText().
    [[nodiscard]] QString spokenText(int col, int row) const;
    void setDrawnText(int col, DrawnText drawnText);
    void setSpokenText(SpokenText spokenText);

    [[nodiscard]] bool condensed(int col) const;
    void setCondensed(int col, bool condensed);

    void setColumnHeaderName(int col, const QString &name);

    [[nodiscard]] const GridCursor &cursor() const noexcept { return m_cursor; }
    // The grid repaints after moving it.
    void setCursor(const GridCursor &cursor) noexcept { m_cursor = cursor; }

    // Told after the program set a cell's text and the views were told (the grid fills its
    // editor again); what it throws reaches the program's call. It must not replace itself
    // while it runs.
    std::function<void(int col, int row)> OnTextSet;

private:
    static std::size_t at(int index) { return static_cast<std::size_t>(index); }
    void cellChanged(int col, int row, PageCells::Change change);

    PageCells &m_cells;
    std::array<DrawnText, PageGeometry::ColumnCount> m_drawnText;
    SpokenText m_spokenText;
    std::array<bool, PageGeometry::ColumnCount> m_condensed {};
    bool m_opening = false;
    GridHeaders m_headers;
    GridCursor m_cursor {PageGeometry::FixedColumns, PageGeometry::FixedRows,
                         PageGeometry::FixedColumns, PageGeometry::FixedRows};
    // Painting and a screen reader ask for texts outside any handler: no box opens from there.
    mutable DeferredFailure m_textFailure;
};

} // namespace tesmira
