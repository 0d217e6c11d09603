#pragma once

class QWidget;

namespace tesmira {

// Hides every popup that is open (a completion list, a menu). While one is open Qt keeps the
// keyboard and mouse for it and ignores the window system's activation of other windows, so a
// window made active behind it would stay painted inactive.
void closePopups();

// Makes `owner`'s window the active one again once a modal window over it has closed. The window
// system does so as the modal window hides; where none does (no window manager, Qt's offscreen
// platform) this does it. Nothing happens without an owner.
void returnActivation(QWidget *owner);

} // namespace tesmira
