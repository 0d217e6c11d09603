/*
 * Walks one page row by row and hands each result to the sink at once, so a failure partway leaves
 * the earlier cells delivered.
 */
#include "view/page_reader.hpp"

#include "datafile/data_file.hpp"
#include "view/byte_text.hpp"
#include "view/page_geometry.hpp"

namespace tesmira {

void readPage(DataFile &file, FileOffset pageStart, std::int64_t lastOffset, const PageSink &sink)
{
    // Comes before positioned(), so a failed seek leaves the sink untouched.
    file.seekChecked(pageStart);
    sink.positioned();
    for (int row = 1; row <= PageGeometry::PageRows; ++row) {
        sink.cell(PageGeometry::AddressColumn, row,
                  offsetText(PageGeometry::rowOffset(pageStart, row)));
        QString text;
        for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
            const FileOffset offset = PageGeometry::cellOffset(pageStart, col, row);
            // The blank goes to the cell but not into text: a last row of 5 bytes gets a
            // 5-character text.
            if (!PageGeometry::insideFile(offset, lastOffset)) {
                sink.cell(col, row, QStringLiteral(" "));
                continue;
            }
            file.seekChecked(offset);
            const std::uint8_t byte = file.readRecordChecked();
            sink.cell(col, row, byteText(byte));
            text += characterOfByte(byte);
        }
        sink.cell(PageGeometry::TextColumn, row, text);
    }
}

} // namespace tesmira
