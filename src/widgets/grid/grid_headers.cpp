/*
 * Answers header queries from the fixed cell's text and falls back to the stored name only for a
 * column whose cell is empty.
 */
#include "widgets/grid/grid_headers.hpp"

namespace tesmira {

void GridHeaders::setColumnName(int col, const QString &name)
{
    if (name.isEmpty())
        m_columnNames.remove(col);
    else
        m_columnNames.insert(col, name);
}

QVariant GridHeaders::headerData(Qt::Orientation orientation, int section,
                                 const QString &fixedCellText, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // An unnamed column gives an empty string.
    if (orientation == Qt::Horizontal && fixedCellText.isEmpty())
        return m_columnNames.value(section);
    return fixedCellText;
}

} // namespace tesmira
