#include "widgets/grid/cell_model.hpp"

namespace tesmira {

int CellModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : GridShape::RowCount;
}

int CellModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : GridShape::ColCount;
}

QVariant CellModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.column(), index.row());
    if (role == Qt::AccessibleTextRole)
        return spokenText(index.column(), index.row());
    return {};
}

QVariant CellModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool columns = orientation == Qt::Horizontal;
    if (section < 0 || section >= (columns ? GridShape::ColCount : GridShape::RowCount))
        return {};
    const QString &fixedCell = columns ? text(section, 0) : text(0, section);
    return m_headers.headerData(orientation, section, fixedCell, role);
}

Qt::ItemFlags CellModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool CellModel::isFixed(int col, int row) noexcept
{
    return col < GridShape::FixedCols || row < GridShape::FixedRows;
}

const QString &CellModel::text(int col, int row) const
{
    return m_cells[at(row)][at(col)];
}

void CellModel::setText(int col, int row, const QString &text)
{
    m_cells[at(row)][at(col)] = text;
    m_edited[at(row)][at(col)] = false;
    m_textFailure.rearm();
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::AccessibleTextRole});
    if (row < GridShape::FixedRows)
        emit headerDataChanged(Qt::Horizontal, col, col);
    if (col < GridShape::FixedCols)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void CellModel::setEditedText(int col, int row, const QString &text)
{
    setText(col, row, text);
    m_edited[at(row)][at(col)] = true;
}

bool CellModel::edited(int col, int row) const
{
    return m_edited[at(row)][at(col)];
}

void CellModel::clearEdited() noexcept
{
    m_edited = {};
}

QString CellModel::shownText(int col, int row) const
{
    const QString &cellText = text(col, row);
    const DrawnText &drawnText = m_drawnText[at(col)];
    if (!drawnText)
        return cellText;
    QString shown;
    if (!m_textFailure.run([&] { shown = drawnText(cellText); }))
        return cellText;
    return shown;
}

QString CellModel::spokenText(int col, int row) const
{
    QString drawn = shownText(col, row);
    if (!m_spokenText)
        return drawn;
    QString spoken;
    if (!m_textFailure.run([&] { spoken = m_spokenText(col, row, drawn); }))
        return drawn;
    return spoken;
}

void CellModel::setDrawnText(int col, DrawnText drawnText)
{
    m_drawnText[at(col)] = std::move(drawnText);
    m_textFailure.rearm();
    emit dataChanged(index(0, col), index(GridShape::RowCount - 1, col),
                     {Qt::DisplayRole, Qt::AccessibleTextRole});
}

void CellModel::setSpokenText(SpokenText spokenText)
{
    m_spokenText = std::move(spokenText);
    m_textFailure.rearm();
    emit dataChanged(index(0, 0), index(GridShape::RowCount - 1, GridShape::ColCount - 1),
                     {Qt::AccessibleTextRole});
}

bool CellModel::condensed(int col) const
{
    return m_condensed[at(col)];
}

void CellModel::setCondensed(int col, bool condensed)
{
    m_condensed[at(col)] = condensed;
    emit dataChanged(index(0, col), index(GridShape::RowCount - 1, col), {Qt::DisplayRole});
}

void CellModel::setColumnHeaderName(int col, const QString &name)
{
    m_headers.setColumnName(col, name);
    emit headerDataChanged(Qt::Horizontal, col, col);
}

} // namespace tesmira
