#pragma once

class QApplication;
class QWidget;

namespace tesmira {

// On Wayland Qt draws the windows' title bars itself (the compositor does not, as on GNOME and
// weston): the title between the window's icon and three buttons, cut where the window is
// narrower than that. A message box sizes itself for a title bar only 50 pixels wider than its
// title, so every message box is made wide enough for its whole caption.

// Makes a message box, before it is first shown, wide enough for its whole caption in the title
// bar that Qt draws on Wayland; a second call adds nothing.
void widenForCaption(QWidget &messageBox);

// Widens every message box of the application as widenForCaption() does, before it is first
// shown (on Wayland, from adaptToWindowSystem).
void widenEveryCaption(QApplication &application);

} // namespace tesmira
