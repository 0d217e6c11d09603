#pragma once

#include "datafile/file_offset.hpp"

namespace tesmira {

class DataFile;
class StringGrid;
class TrackBar;

// The offset where the track bar stands: the page start once the page display has rounded it.
[[nodiscard]] FileOffset pageStartOf(const TrackBar &trackBar) noexcept;

// Shows the page that starts at the track bar's position, rounded down to a row: for rows 1 to 16
// the offset, the bytes read afresh from the file (a blank past the track bar's Max) and the
// row's text. Once the page start is positioned at, the grid forgets which cells the user edited:
// from then on its rows stand for the new page. Throws EInOutError at the first failed file
// operation; the cells filled before it keep their new texts.
void showPage(StringGrid &grid, TrackBar &trackBar, DataFile &file);

} // namespace tesmira
