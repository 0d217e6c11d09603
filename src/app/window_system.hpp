#pragma once

#include <QString>

class QApplication;
class QWidget;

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
// object exists.
//
// On Wayland a window's pixels always travel through shared memory: Qt makes a memory file for
// each new window buffer and hands its descriptor to the compositor. With no descriptor free
// (the Open failing with "Too many open files") Qt 6.4 does not stop there but paints into the
// buffer it could not make, and the program dies showing the error box. So the program keeps a
// few descriptors in reserve on Wayland and gives them back while an error box is shown
// (SpareDescriptors), taking them again afterwards.
//
// Qt also draws the windows' title bars itself there (the compositor does not, as on GNOME and
// weston): the title between the window's icon and three buttons, cut where the window is
// narrower than that. A message box sizes itself for a title bar only 50 pixels wider than its
// title, so every message box is made wide enough for its whole caption.
void adaptToWindowSystem(QApplication &application);

// While it lives, the descriptors held in reserve for the windows are free for Qt to use: made
// around the error box. Does nothing where no reserve is held (X11, Windows).
class SpareDescriptors
{
public:
    SpareDescriptors() noexcept;
    ~SpareDescriptors();
    SpareDescriptors(const SpareDescriptors &) = delete;
    SpareDescriptors &operator=(const SpareDescriptors &) = delete;
};

// Starts holding the reserve of descriptors (on Wayland, from adaptToWindowSystem).
void keepDescriptorReserve() noexcept;

// How many descriptors the program holds in reserve now (0 where it holds none).
[[nodiscard]] int reservedDescriptors() noexcept;

// Makes a message box, before it is first shown, wide enough for its whole caption in the title
// bar that Qt draws on Wayland (on every message box there, from adaptToWindowSystem).
void widenForCaption(QWidget &messageBox);

} // namespace tesmira
