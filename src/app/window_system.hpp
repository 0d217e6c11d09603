#pragma once

#include <QString>

class QApplication;

namespace tesmira {

// What the program asks of Qt before it connects to the window system.
enum class PlatformChoice {
    AsQtDecides, // Qt's own order: Wayland where a Wayland session has Qt's Wayland plugin, else
                 // X11
    X11, // a Wayland session without Qt's Wayland plugin but with an X server (XWayland)
    None, // a Wayland session with neither: no window can be shown
};

// The choice for a session: `platform` is QT_QPA_PLATFORM, `waylandDisplay` WAYLAND_DISPLAY and
// `x11Display` DISPLAY (each empty when unset); `waylandPlugin` whether Qt's Wayland platform
// plugin (Debian's qt6-wayland) is installed. A platform that the user named is always kept.
[[nodiscard]] PlatformChoice choosePlatform(const QString &platform, const QString &waylandDisplay,
                                            const QString &x11Display, bool waylandPlugin);

// Sets how Qt talks to the window system; done before the application object exists. Returns
// false, having said why on standard error, when no window can be shown (a Wayland session
// without Qt's Wayland plugin and without XWayland), where Qt itself would abort.
//
// On X11, Qt takes each window's pixel memory from the X server as a shared-memory segment
// (MIT-SHM) handed over as a file descriptor whenever a window is shown or grows. In a process
// that has run out of descriptors the kernel drops that descriptor, the X connection breaks and
// Qt waits for the memory for ever: the error box reporting "Too many open files" would freeze
// the program for good. The pixels therefore travel through the X connection itself, which needs
// no descriptor; on a local server a small repaint costs a fifth of a millisecond more.
//
// Without Qt's Wayland plugin in a Wayland session that has XWayland, the program asks for X11
// at once, instead of Qt trying Wayland first and warning on every start.
[[nodiscard]] bool prepareWindowSystem();

// Adapts the program to the window system that Qt connected to; done once the application
// object exists. On Wayland the program keeps descriptors in reserve for the error box
// (descriptor_reserve.hpp) and makes every message box wide enough for its caption
// (caption_width.hpp).
void adaptToWindowSystem(QApplication &application);

} // namespace tesmira
