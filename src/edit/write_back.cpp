#include "edit/write_back.hpp"

#include "datafile/data_file.hpp"
#include "edit/cell_text.hpp"
#include "widgets/string_grid.hpp"
#include "widgets/track_bar.hpp"

namespace tesmira {

void writeByte(DataFile &file, std::uint64_t offset, std::uint8_t value)
{
    // An offset beyond the signed range turns negative, which the file layer refuses.
    file.seek(static_cast<std::int64_t>(offset));
    ioCheck();
    file.writeRecord(value);
    ioCheck();
}

void writePage(DataFile &file, const StringGrid &grid, const TrackBar &trackBar)
{
    std::int64_t offset = trackBar.Position();
    for (int row = 1; row <= 16; ++row) {
        for (int col = 1; col <= 16; ++col, ++offset) {
            if (offset > trackBar.Max())
                continue;
            writeByte(file, static_cast<std::uint64_t>(offset),
                      cellTextToByte(grid.Cells(col, row)));
        }
    }
}

} // namespace tesmira
