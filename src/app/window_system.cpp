#include "app/window_system.hpp"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSpacerItem>

#include <cstdio>

namespace tesmira {

namespace {

// The title bar that Qt's Wayland plugin draws (its "bradient" decoration): the caption, in the
// window font at 14 pixels, centred over the whole bar and cut to the room between the window's
// icon (35 pixels from the left edge with its margins) and the minimise, maximise and close
// buttons (77 pixels from the right edge).
constexpr int kTitlePixelSize = 14;
constexpr int kTitleBarOutside = 2 * 77;

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                         + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

QString environment(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Widens every message box before it is first shown.
class CaptionWidener : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                widenForCaption(*box);
        }
        return false;
    }
};

} // namespace

PlatformChoice choosePlatform(const QString &platform, const QString &waylandDisplay,
                              const QString &x11Display, bool waylandPlugin)
{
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
    application.installEventFilter(new CaptionWidener(&application));
}

void widenForCaption(QWidget &messageBox)
{
    auto *grid = qobject_cast<QGridLayout *>(messageBox.layout());
    if (!grid || messageBox.property("tesmiraCaptionFits").toBool())
        return;
    messageBox.setProperty("tesmiraCaptionFits", true);
    QFont font = messageBox.font();
    font.setPixelSize(kTitlePixelSize);
    const int width
        = QFontMetrics(font).horizontalAdvance(messageBox.windowTitle()) + kTitleBarOutside;
    // A row of its own below the rest, as wide as the caption needs and never taller than 0.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace tesmira
