#pragma once

namespace tesmira {

// The angle of one notch of a mouse wheel, as Qt reports wheel turns (angleDelta, in eighths of a
// degree): 15 degrees. Each notch moves the grid one row and the track bar one wheel step.
inline constexpr int WheelNotch = 120;

} // namespace tesmira
