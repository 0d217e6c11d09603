#pragma once

#include <cstdint>

namespace tesmira {

class DataFile;
class StringGrid;
class TrackBar;

// Writes `value` at `offset`, past the end of the file too (the file grows). Throws EInOutError.
void writeByte(DataFile &file, std::uint64_t offset, std::uint8_t value);

// Writes the byte of every byte cell of the page whose offset is not past the track bar's Max, in
// row order, each converted from the cell's text. Throws EInOutError at the first failure; the
// bytes written before it stay written.
void writePage(DataFile &file, const StringGrid &grid, const TrackBar &trackBar);

} // namespace tesmira
