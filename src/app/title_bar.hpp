#pragma once

class QString;
class QWidget;

namespace tesmira {

// The title bar that Qt's Wayland plugin draws itself where the compositor does not (GNOME,
// weston): the title in the application's font at 14 pixels, centred over the whole bar by its
// width in the application's own font size, and cut to the room between the window's icon, 35
// pixels from the bar's left edge, and the minimise, maximise and close buttons, 77 pixels from
// its right edge.
struct QtTitleBar
{
    static constexpr int titlePixelSize = 14;
    static constexpr int leftOutside = 35;
    static constexpr int rightOutside = 77;
};

// Whether `title` shows whole in the title bar of `window` as wide as the window is now: on Linux
// in Qt's own bar (QtTitleBar), which on X11 stands in for the window manager's, whose font and
// buttons the program cannot learn; on Windows in the system's caption font, in the room its
// icon and three buttons leave.
[[nodiscard]] bool titleFits(const QWidget &window, const QString &title);

} // namespace tesmira
