#include "edit/write_back.hpp"

#include "datafile/data_file.hpp"
#include "edit/cell_text.hpp"
#include "page/page_geometry.hpp"

namespace tesmira {

void writeByte(DataFile &file, FileOffset offset, std::uint8_t value)
{
    file.seekChecked(offset);
    file.writeRecordChecked(value);
}

void writePage(DataFile &file, std::int64_t lastOffset, std::span<const EditedCell> cells)
{
    for (const EditedCell &cell : cells) {
        if (PageGeometry::insideFile(cell.offset, lastOffset))
            writeByte(file, cell.offset, cellTextToByte(cell.text));
    }
}

} // namespace tesmira
