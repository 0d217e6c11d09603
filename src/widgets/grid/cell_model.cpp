/*
 * Carries texts between a page's cells and Qt's views in both directions. A view's request goes
 * through data() to the stored text, or through shownText() and then spokenText() for a screen
 * reader. An edit goes through setData() into the cells, and changes come back through the handler
 * set in the constructor to cellChanged(), which signals the views. The functions for drawn and
 * spoken texts run inside one shared failure guard, which is rearmed whenever a text or one of
 * these functions changes.
 */
#include "widgets/grid/cell_model.hpp"

namespace tesmira {

CellModel::CellModel(PageCells &cells, QObject *parent)
    : QAbstractTableModel(parent)
    , m_cells(cells)
{
    // The handler captures this model, so it must be cleared before the model goes.
    m_cells.OnChange
        = [this](int col, int row, PageCells::Change change) { cellChanged(col, row, change); };
}

CellModel::~CellModel()
{
    // The cells outlive the model; a change after this point would otherwise call into a destroyed
    // object.
    m_cells.OnChange = nullptr;
}

int CellModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : PageGeometry::RowCount;
}

int CellModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PageGeometry::ColumnCount;
}

QVariant CellModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Both roles give the stored text, not the drawn one, which shownText() works out.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.column(), index.row());
    if (role == Qt::AccessibleTextRole)
        return spokenText(index.column(), index.row());
    return {};
}

bool CellModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole
        || PageGeometry::isFixed(index.column(), index.row()))
        return false;
    const QString typed = value.toString();
    // An unchanged text is not stored again, yet the edit counts as accepted and true is returned.
    if (typed != text(index.column(), index.row()))
        m_cells.setTypedText(index.column(), index.row(), typed);
    return true;
}

QVariant CellModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool columns = orientation == Qt::Horizontal;
    // Checked before text() is called, so that a section outside the grid never reaches the cells.
    if (section < 0 || section >= (columns ? PageGeometry::ColumnCount : PageGeometry::RowCount))
        return {};
    const QString &fixedCell = columns ? text(section, PageGeometry::HeaderRow)
                                       : text(PageGeometry::AddressColumn, section);
    return m_headers.headerData(orientation, section, fixedCell, role);
}

Qt::ItemFlags CellModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (!m_opening || PageGeometry::isFixed(index.column(), index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

const QString &CellModel::text(int col, int row) const
{
    return m_cells.text(col, row);
}

void CellModel::cellChanged(int col, int row, PageCells::Change change)
{
    // Rearmed before the signals, since a directly connected view may ask for texts while they are
    // emitted.
    m_textFailure.rearm();
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::AccessibleTextRole});
    // A cell of the fixed row is also its column's header text, and one of the fixed column its
    // row's; a cell in both sends both header signals.
    if (row < PageGeometry::FixedRows)
        emit headerDataChanged(Qt::Horizontal, col, col);
    if (col < PageGeometry::FixedColumns)
        emit headerDataChanged(Qt::Vertical, row, row);
    // Called as it is, as the cells' own handler is, for every cell of each page shown.
    if (change == PageCells::Change::Program && OnTextSet)
        OnTextSet(col, row);
}

QString CellModel::shownText(int col, int row) const
{
    const QString &cellText = text(col, row);
    const DrawnText &drawnText = m_drawnText[at(col)];
    if (!drawnText)
        return cellText;
    QString shown;
    // On failure the half-made result is dropped and the cell's own text is returned.
    if (!m_textFailure.run([&] { shown = drawnText(cellText); }))
        return cellText;
    return shown;
}

QString CellModel::spokenText(int col, int row) const
{
    // The spoken text builds on the drawn one, so a column's drawn-text function affects both.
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
    // The whole column is reported, with the accessible role too, because spokenText() starts from
    // what is drawn.
    emit dataChanged(index(0, col), index(PageGeometry::RowCount - 1, col),
                     {Qt::DisplayRole, Qt::AccessibleTextRole});
}

void CellModel::setSpokenText(SpokenText spokenText)
{
    m_spokenText = std::move(spokenText);
    m_textFailure.rearm();
    // Only the accessible role is reported: the spoken-text function has no part in what
    // shownText() returns.
    emit dataChanged(index(0, 0), index(PageGeometry::RowCount - 1, PageGeometry::ColumnCount - 1),
                     {Qt::AccessibleTextRole});
}

bool CellModel::condensed(int col) const
{
    return m_condensed[at(col)];
}

void CellModel::setCondensed(int col, bool condensed)
{
    m_condensed[at(col)] = condensed;
    // No text changes here; the signal is what tells the views that the column looks different.
    emit dataChanged(index(0, col), index(PageGeometry::RowCount - 1, col), {Qt::DisplayRole});
}

void CellModel::setColumnHeaderName(int col, const QString &name)
{
    m_headers.setColumnName(col, name);
    emit headerDataChanged(Qt::Horizontal, col, col);
}

} // namespace tesmira
