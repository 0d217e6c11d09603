#pragma once

namespace tesmira {

class DataFile;
class StringGrid;
class TrackBar;

// Shows the page that starts at the track bar's position, rounded down to a row: for rows 1 to 16
// the offset, the bytes read afresh from the file (a blank past the track bar's Max) and the
// row's text. Throws EInOutError at the first failed file operation; the cells filled before it
// keep their new texts.
void showPage(StringGrid &grid, TrackBar &trackBar, DataFile &file);

} // namespace tesmira
