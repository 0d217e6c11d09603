#pragma once

#include <QString>

namespace tesmira {

class TrackBar;

// Lets screen readers see every TrackBar as a slider with its 64-bit value, its description
// (setValueDescription) and the means to set the value. Installed once per process, at start-up.
void installTrackBarAccessibility();

// Gives the track bar the description a screen reader reads beside its plain number (the address
// of the page shown). A new description is spoken once while the track bar has the focus; an
// unchanged one is not spoken again.
void setValueDescription(TrackBar &trackBar, const QString &description);

// The track bar's description, as a screen reader reads it; empty until one is set.
[[nodiscard]] QString valueDescription(const TrackBar &trackBar);

} // namespace tesmira
