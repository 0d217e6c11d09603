#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

#include <cstdint>
#include <functional>

namespace tesmira {

class DataFile;

// Where the page reader hands what it finds, in the order it finds it.
struct PageSink
{
    // The file is positioned at the page start: from here on the cells stand for this page.
    std::function<void()> positioned;
    // Cell (col, row) of the grid shows `text`: an address, a byte's two digits, a blank for a
    // byte past the end, or a row's characters.
    std::function<void(int col, int row, const QString &text)> cell;
};

// Reads the page at `pageStart` (a multiple of 16) of a file whose last offset is `lastOffset`
// (-1 for an empty one): positions at the page start, then, for rows 1 to 16 in order, the
// row's address, each byte cell (its byte read afresh with a seek and a one-byte read, a blank
// past the end, nothing read there) and the row's text. Throws EInOutError at the first failed
// file operation; what reached `sink` before it stays there.
void readPage(DataFile &file, FileOffset pageStart, std::int64_t lastOffset, const PageSink &sink);

} // namespace tesmira
