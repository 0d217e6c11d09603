/*
 * Settles Qt's platform through environment variables before the application object exists, then
 * adapts the program to the platform Qt picked. prepareWindowSystem gathers the session's
 * variables and the plugin check, lets choosePlatform decide from those values alone, and carries
 * out the answer. adaptToWindowSystem goes by the platform Qt reports, so it has to run later.
 */
#include "app/window_system.hpp"

#include "app/caption_width.hpp"
#include "app/descriptor_reserve.hpp"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>

#include <cstdio>

namespace tesmira {

namespace {

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                         + QStringLiteral("/platforms"));
    // A missing folder gives an empty list, which counts as no plugin.
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

QString environment(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

PlatformChoice choosePlatform(const QString &platform, const QString &waylandDisplay,
                              const QString &x11Display, bool waylandPlugin)
{
    // With no platform named, WAYLAND_DISPLAY "wayland-0" and no plugin, DISPLAY ":0" leads to X11
    // and an empty DISPLAY to None.
    if (!platform.isEmpty() || waylandDisplay.isEmpty() || waylandPlugin)
        return PlatformChoice::AsQtDecides;
    return x11Display.isEmpty() ? PlatformChoice::None : PlatformChoice::X11;
}

bool prepareWindowSystem()
{
    // Read by Qt's X11 platform when it connects; other platforms ignore it.
    qputenv("QT_XCB_NO_MITSHM", "1");
    const QString platform = environment("QT_QPA_PLATFORM");
    const QString waylandDisplay = environment("WAYLAND_DISPLAY");
    // Qt's plugin folder is listed only where the answer matters: a Wayland session with no
    // platform named.
    const bool waylandPlugin
        = platform.isEmpty() && !waylandDisplay.isEmpty() && waylandPluginInstalled();
    switch (choosePlatform(platform, waylandDisplay, environment("DISPLAY"), waylandPlugin)) {
    case PlatformChoice::AsQtDecides:
        return true;
    case PlatformChoice::X11:
        // Qt reads this variable while the application object is constructed, so setting it later
        // would change nothing.
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    case PlatformChoice::None:
        break;
    }
    std::fputs("tesmira: this is a Wayland session without an X server (no DISPLAY), and Qt's "
               "Wayland platform plugin is not installed. Install it (Debian's package "
               "qt6-wayland), or start the program where an X server runs (XWayland).\n",
               stderr);
    return false;
}

void adaptToWindowSystem(QApplication &application)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    keepDescriptorReserve();
    widenEveryCaption(application);
}

} // namespace tesmira
