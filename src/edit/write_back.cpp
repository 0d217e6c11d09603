/*
 * Writes edited cells back one byte at a time, each with its own seek, so a failure ends the page
 * at that cell.
 */
#include "edit/write_back.hpp"

#include "datafile/data_file.hpp"
#include "edit/cell_text.hpp"
#include "view/page_display.hpp"
#include "view/page_geometry.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/track_bar/track_bar.hpp"

namespace tesmira {

void writeByte(DataFile &file, FileOffset offset, std::uint8_t value)
{
    file.seek(offset);
    // Checked before the write: after a failed seek the byte must not go to wherever the file
    // stands.
    ioCheck();
    file.writeRecord(value);
    ioCheck();
}

void writePage(DataFile &file, const StringGrid &grid, const TrackBar &trackBar)
{
    for (int row = 1; row <= PageGeometry::PageRows; ++row) {
        for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
            // With the page at 20h, column 3 of row 2 is 20h + 10h + 2 = 32h.
            const FileOffset offset = PageGeometry::cellOffset(pageStartOf(trackBar), col, row);
            if (PageGeometry::insideFile(offset, trackBar.Max()) && grid.Edited(col, row))
                writeByte(file, offset, cellTextToByte(grid.Cells(col, row)));
        }
    }
}

} // namespace tesmira
