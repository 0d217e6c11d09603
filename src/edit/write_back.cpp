#include "edit/write_back.hpp"

#include "datafile/data_file.hpp"
#include "edit/cell_text.hpp"
#include "page/page_geometry.hpp"

namespace tesmira {

namespace {

// Writes `value` at `offset`, leaving it for the command's one flush.
void putByte(DataFile &file, FileOffset offset, std::uint8_t value)
{
    file.seekChecked(offset);
    file.writeRecordChecked(value);
}

} // namespace

void writeByte(DataFile &file, FileOffset offset, std::uint8_t value)
{
    putByte(file, offset, value);
    file.flushChecked();
}

void writePage(DataFile &file, std::int64_t lastOffset, std::span<const EditedCell> cells)
{
    try {
        for (const EditedCell &cell : cells) {
            if (PageGeometry::insideFile(cell.offset, lastOffset))
                putByte(file, cell.offset, cellTextToByte(cell.text));
        }
    } catch (const EInOutError &) {
        // The bytes before the failure go to the medium too. The failure reported stays the
        // write's, whatever the flush answers: it is what stopped the page, and the grid keeps
        // every typed text, so the next page write writes them all again.
        file.flush();
        setPendingIoCode(IoCode::None);
        throw;
    }
    file.flushChecked();
}

} // namespace tesmira
