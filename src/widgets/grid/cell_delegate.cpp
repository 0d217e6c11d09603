#include "widgets/grid/cell_delegate.hpp"

#include "widgets/grid/cell_model.hpp"
#include "widgets/grid/cell_painter.hpp"
#include "widgets/grid/grid_shape.hpp"
#include "widgets/grid/string_grid.hpp"

#include <QLineEdit>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tesmira {

namespace {

// Whether the grid being painted, or its in-place editor, has the keyboard focus.
bool gridFocused(const QWidget *view)
{
    const auto *grid = qobject_cast<const StringGrid *>(view);
    return grid && (grid->hasFocus() || grid->InplaceEditor()->hasFocus());
}

} // namespace

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CellModel *>(index.model());
    if (!model)
        return;
    const int col = index.column();
    const int row = index.row();
    const GridCursor &cursor = model->cursor();
    const bool fixed = CellModel::isFixed(col, row);
    const bool focused = gridFocused(option.widget);
    const bool current = col == cursor.col && row == cursor.row;
    const bool highlighted = !fixed && cursor.inRange(col, row) && !(current && focused);

    const QPalette &palette = option.palette;
    QPalette::ColorRole background = QPalette::Base;
    QPalette::ColorRole foreground = QPalette::Text;
    if (fixed) {
        background = QPalette::Button;
        foreground = QPalette::ButtonText;
    } else if (highlighted) {
        background = QPalette::Highlight;
        foreground = QPalette::HighlightedText;
    }

    constexpr int indent = GridShape::TextIndent;
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, palette.color(background));
    painter->setFont(option.font);
    painter->setPen(palette.color(foreground));
    const QRect textRect(cell.left() + indent, cell.top() + indent,
                         std::max(0, cell.width() - indent), std::max(0, cell.height() - indent));
    drawCellText(*painter, textRect, model->shownText(col, row), palette.color(background),
                 model->condensed(col));
    if (current && focused && !fixed) {
        painter->setPen(QPen(palette.color(foreground), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem & /*option*/,
                             const QModelIndex & /*index*/) const
{
    return {GridShape::DefaultColWidth, GridShape::DefaultRowHeight};
}

} // namespace tesmira
