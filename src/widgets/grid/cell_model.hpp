#pragma once

#include "widgets/grid/grid_headers.hpp"
#include "widgets/grid/grid_navigation.hpp"
#include "widgets/grid/grid_shape.hpp"
#include "widgets/guarded.hpp"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <functional>

namespace tesmira {

// The string grid's cells: their texts, which of them the user edited, what each column draws and
// a screen reader reads of them, and where the current cell and the Shift range are (which the
// cells' look depends on). Cells are addressed (col, row) as the grid addresses them; callers
// keep inside the grid.
class CellModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using DrawnText = std::function<QString(const QString &)>;
    using SpokenText = std::function<QString(int col, int row, const QString &drawn)>;

    using QAbstractTableModel::QAbstractTableModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent) const override;
    // The drawn text for the display role, the spoken text for the accessible text role.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    // A screen reader's headers: the fixed row's and the fixed column's cells.
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

    [[nodiscard]] static bool isFixed(int col, int row) noexcept;

    [[nodiscard]] const QString &text(int col, int row) const;
    // A text the program sets: the cell no longer counts as edited.
    void setText(int col, int row, const QString &text);
    // A text the user typed.
    void setEditedText(int col, int row, const QString &text);

    // Whether the user changed the cell's text in the editor since the program last set it.
    [[nodiscard]] bool edited(int col, int row) const;
    void clearEdited() noexcept;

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

private:
    static std::size_t at(int index) { return static_cast<std::size_t>(index); }

    std::array<std::array<QString, GridShape::ColCount>, GridShape::RowCount> m_cells;
    std::array<std::array<bool, GridShape::ColCount>, GridShape::RowCount> m_edited {};
    std::array<DrawnText, GridShape::ColCount> m_drawnText;
    SpokenText m_spokenText;
    std::array<bool, GridShape::ColCount> m_condensed {};
    GridHeaders m_headers;
    GridCursor m_cursor {GridShape::FixedCols, GridShape::FixedRows, GridShape::FixedCols,
                         GridShape::FixedRows};
    // Painting and a screen reader ask for texts outside any handler: no box opens from there.
    mutable DeferredFailure m_textFailure;
};

} // namespace tesmira
