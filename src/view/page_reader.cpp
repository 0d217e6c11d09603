/*
 * Fills a page's cells from the file, one row after another. PageGeometry gives the offset under
 * each cell; a byte inside the file is read once and shown twice, as hexadecimal digits in its
 * cell and as a character in the row's text.
 */
#include "view/page_reader.hpp"

#include "datafile/data_file.hpp"
#include "page/page_model.hpp"
#include "view/byte_text.hpp"

#include <type_traits>

namespace tesmira {

static_assert(std::is_same_v<PageOffset, FileOffset>,
              "the page's offsets are the file's, and take every offset the file layer has");

void readPage(DataFile &file, PageModel &page)
{
    const FileOffset pageStart = page.start();
    const std::int64_t lastOffset = page.lastOffset();
    PageCells &cells = page.cells();
    // Comes before readingBegun(), so a failure here leaves the cells untouched.
    file.seekChecked(pageStart);
    page.readingBegun();
    for (int row = PageGeometry::FixedRows; row < PageGeometry::RowCount; ++row) {
        cells.setText(PageGeometry::AddressColumn, row,
                      offsetText(PageGeometry::rowOffset(pageStart, row)));
        // Collects only bytes inside the file: for 18 bytes shown from offset 0, row 2 gets two
        // characters and row 3 an empty text.
        QString text;
        for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
            const FileOffset offset = PageGeometry::cellOffset(pageStart, col, row);
            if (!PageGeometry::insideFile(offset, lastOffset)) {
                cells.setPastTheEnd(col, row);
                continue;
            }
            file.seekChecked(offset);
            const std::uint8_t byte = file.readRecordChecked();
            cells.setText(col, row, byteText(byte));
            text += characterOfByte(byte);
        }
        cells.setText(PageGeometry::TextColumn, row, text);
    }
}

} // namespace tesmira
