#pragma once

#include <QAbstractItemDelegate>

namespace tesmira {

// Draws the string grid's cells: fixed cells in the button colour, the Shift range highlighted,
// the current cell framed while the grid or its editor has the focus, the text in one line from
// the grid's text indent inside the corner (drawCellText). It keeps nothing of its own: the texts
// and the cursor come from the index's CellModel, the focus from the grid being painted.
class CellDelegate final : public QAbstractItemDelegate
{
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const override;
};

} // namespace tesmira
