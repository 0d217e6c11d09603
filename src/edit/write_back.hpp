#pragma once

#include "datafile/file_offset.hpp"

#include <cstdint>

namespace tesmira {

class DataFile;
class StringGrid;
class TrackBar;

// Writes `value` at `offset`, past the end of the file too (the file grows). Throws EInOutError.
void writeByte(DataFile &file, FileOffset offset, std::uint8_t value);

// Writes back, in row order, every byte cell of the page that the user edited since the page
// display filled it and whose offset is not past the track bar's Max, each converted from the
// cell's text. A cell left alone still shows what the file held when the page was read, so
// writing it could only undo another program's change since, or copy another page's bytes left
// by a page display that failed part-way. Throws EInOutError at the first failure; the bytes
// written before it stay written.
void writePage(DataFile &file, const StringGrid &grid, const TrackBar &trackBar);

} // namespace tesmira
