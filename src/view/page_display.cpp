#include "view/page_display.hpp"

#include "datafile/data_file.hpp"
#include "view/byte_text.hpp"
#include "view/page_geometry.hpp"
#include "widgets/string_grid.hpp"
#include "widgets/track_bar.hpp"
#include "widgets/track_bar_accessibility.hpp"

#include <cstdint>

namespace tesmira {

void showPage(StringGrid &grid, TrackBar &trackBar, DataFile &file)
{
    // Setting the rounded position may run a nested page display through OnChange; this one then
    // shows the same page again.
    trackBar.setPosition(trackBar.Position() - trackBar.Position() % PageGeometry::RowLength);
    // A screen reader hears the page's address beside the track bar's bare number.
    setValueDescription(trackBar, offsetText(static_cast<std::uint64_t>(trackBar.Position())));
    file.seek(trackBar.Position());
    ioCheck();
    for (int row = 1; row <= PageGeometry::PageRows; ++row) {
        const std::int64_t rowStart
            = trackBar.Position() + std::int64_t {PageGeometry::RowLength} * (row - 1);
        grid.setCells(0, row, offsetText(static_cast<std::uint64_t>(rowStart)));
        QString text;
        for (int col = 1; col <= PageGeometry::RowLength; ++col) {
            const std::int64_t offset = rowStart + (col - 1);
            if (offset > trackBar.Max()) {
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
