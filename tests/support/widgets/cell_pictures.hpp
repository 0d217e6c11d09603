#pragma once

// Pictures of grid cells as drawn, and of texts drawn as a cell would draw them, to compare.

#include "widgets/grid/cell_painter.hpp"
#include "widgets/grid/string_grid.hpp"

#include <QImage>
#include <QPainter>

namespace testing {

// The picture of a cell as the grid draws it.
inline QImage cellImage(const tesmira::StringGrid &grid, int col, int row)
{
    const QRect rect = grid.visualRect(grid.model()->index(row, col));
    return grid.viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

[[nodiscard]] inline bool isFixedCell(int col, int row)
{
    return col == 0 || row == 0;
}

// The background colour of a cell that is neither current nor selected.
inline QColor backgroundOf(const tesmira::StringGrid &grid, int col, int row)
{
    return grid.palette().color(isFixedCell(col, row) ? QPalette::Button : QPalette::Base);
}

// A picture `width` × `height` in a cell's background, with a painter set up as the grid's for
// that cell passed to `draw` along with the rectangle of the text (from the cell's indent on).
template<typename Draw>
QImage cellPicture(const tesmira::StringGrid &grid, int col, int row, QSize size, Draw &&draw)
{
    QImage image(size, QImage::Format_RGB32);
    // The font's size in points becomes pixels at the screen's resolution, as in the grid.
    const int dotsPerMeter = qRound(grid.logicalDpiX() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(backgroundOf(grid, col, row));
    QPainter painter(&image);
    painter.setFont(grid.font());
    painter.setPen(
        grid.palette().color(isFixedCell(col, row) ? QPalette::ButtonText : QPalette::Text));
    const int indent = tesmira::StringGrid::TextIndent;
    draw(painter, QRect(indent, indent, size.width() - indent, size.height() - indent));
    return image;
}

// `text` as the grid draws it, from the indent of a cell far wider than any row and `height`
// high.
inline QImage fullText(const tesmira::StringGrid &grid, int col, int row, int height,
                       const QString &text)
{
    return cellPicture(grid, col, row, QSize(1000, height), [&](QPainter &painter, QRect rect) {
        tesmira::drawCellText(painter, rect, text, backgroundOf(grid, col, row), false);
    });
}

// `text` as Qt alone draws it in a cell of `size`, with the font's own glyphs.
inline QImage qtText(const tesmira::StringGrid &grid, int col, int row, QSize size,
                     const QString &text)
{
    return cellPicture(grid, col, row, size, [&](QPainter &painter, QRect rect) {
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    });
}

// The smallest rectangle holding every pixel that is not the background; empty for none.
inline QRect inkBounds(const QImage &image, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The rightmost pixel column that is not the background, -1 for none.
inline int inkRight(const QImage &image, QRgb background)
{
    const QRect bounds = inkBounds(image, background);
    return bounds.isEmpty() ? -1 : bounds.right();
}

// The lowest pixel row that is not the background, -1 for none.
inline int inkBottom(const QImage &image, QRgb background)
{
    const QRect bounds = inkBounds(image, background);
    return bounds.isEmpty() ? -1 : bounds.bottom();
}

} // namespace testing
