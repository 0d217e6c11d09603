#include "view/page_display.hpp"

#include "datafile/data_file.hpp"
#include "view/byte_text.hpp"
#include "view/page_geometry.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/track_bar/track_bar.hpp"
#include "widgets/track_bar/track_bar_accessibility.hpp"

#include <cstdint>

namespace tesmira {

static_assert(StringGrid::ColCount == PageGeometry::ColumnCount
                  && StringGrid::RowCount == PageGeometry::RowCount,
              "the grid has a column for each byte of a row and a row for each row of a page");
static_assert(StringGrid::FixedCols == PageGeometry::FirstByteColumn && StringGrid::FixedRows == 1,
              "the address column and the header row are the grid's fixed ones");

FileOffset pageStartOf(const TrackBar &trackBar) noexcept
{
    // The track bar's minimum is 0, so its position is never negative.
    return static_cast<FileOffset>(trackBar.Position());
}

void showPage(StringGrid &grid, TrackBar &trackBar, DataFile &file)
{
    // Setting the rounded position may run a nested page display through OnChange; this one then
    // shows the same page again.
    trackBar.setPosition(trackBar.Position() - trackBar.Position() % PageGeometry::RowLength);
    // A screen reader hears the page's address beside the track bar's bare number.
    setValueDescription(trackBar, offsetText(pageStartOf(trackBar)));
    file.seek(pageStartOf(trackBar));
    ioCheck();
    grid.clearEdited();
    for (int row = 1; row <= PageGeometry::PageRows; ++row) {
        const FileOffset rowStart = PageGeometry::rowOffset(pageStartOf(trackBar), row);
        grid.setCells(PageGeometry::AddressColumn, row, offsetText(rowStart));
        QString text;
        for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
            const FileOffset offset = PageGeometry::cellOffset(pageStartOf(trackBar), col, row);
            if (!PageGeometry::insideFile(offset, trackBar.Max())) {
                grid.setCells(col, row, QStringLiteral(" "));
                continue;
            }
            std::uint8_t byte = 0;
            file.seek(offset);
            ioCheck();
            file.readRecord(byte);
            ioCheck();
            grid.setCells(col, row, byteText(byte));
            text += characterOfByte(byte);
        }
        grid.setCells(PageGeometry::TextColumn, row, text);
    }
}

} // namespace tesmira
