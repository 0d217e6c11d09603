#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace tesmira {

// What a screen reader is told of a grid's headers, in place of Qt's row and column numbers: a
// column is headed by its cell in the fixed row, or by the name given to the column where that
// cell is empty; a row is headed by its cell in the fixed column.
class GridHeaders
{
public:
    // The name of a column whose cell in the fixed row is empty; an empty name removes it.
    void setColumnName(int col, const QString &name);

    // The header of a column (Qt::Horizontal) or row (Qt::Vertical) whose fixed cell holds
    // `fixedCellText`, as a model's headerData gives it: the text for the display and the
    // accessible text roles, nothing for the others.
    [[nodiscard]] QVariant headerData(Qt::Orientation orientation, int section,
                                      const QString &fixedCellText, int role) const;

private:
    QHash<int, QString> m_columnNames;
};

} // namespace tesmira
