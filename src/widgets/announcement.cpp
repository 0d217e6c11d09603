/*
 * Passes a text to the observer, if set, and to Qt's accessibility, if active: as an announcement
 * event from Qt 6.8 on, through announceThroughPlatform before.
 */
#include "widgets/announcement.hpp"

#include <QAccessible>
#include <QWidget>

namespace tesmira {

namespace {
std::function<void(const QString &)> g_observer;
}

void setAnnouncementObserver(std::function<void(const QString &text)> observer)
{
    g_observer = std::move(observer);
}

void announce(QWidget &focusWidget, const QString &text)
{
    if (text.isEmpty())
        return;
    // Precedes the isActive test, so the observer gets the text even while accessibility is
    // inactive.
    if (g_observer)
        g_observer(text);
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(&focusWidget, text);
    QAccessible::updateAccessibility(&event);
#else
    announceThroughPlatform(focusWidget, text);
#endif
}

} // namespace tesmira
