#include "widgets/announcement.hpp"

#include <QAccessible>
#include <QWidget>

namespace tesmira {

void announce(QWidget &focusWidget, const QString &text)
{
    if (text.isEmpty() || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(&focusWidget, text);
    QAccessible::updateAccessibility(&event);
#else
    announceThroughPlatform(focusWidget, text);
#endif
}

} // namespace tesmira
