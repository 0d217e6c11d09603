#pragma once

namespace tesmira {

class StringGrid;
class TrackBar;

// Names the window's controls for screen readers: the grid, its address and text columns (the
// byte columns are headed by the header row's digits, the rows by their addresses), the grid's
// in-place editor ("Новое значение байта"), and the track bar, whose description the page display
// keeps at the address of the page shown.
void nameForScreenReaders(StringGrid &grid, TrackBar &trackBar);

} // namespace tesmira
