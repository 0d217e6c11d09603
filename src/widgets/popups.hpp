#pragma once

namespace tesmira {

// Hides every popup that is open (a completion list, a menu). While one is open Qt keeps the
// keyboard and mouse for it and ignores the window system's activation of other windows, so a
// window made active behind it would stay painted inactive.
void closePopups();

} // namespace tesmira
