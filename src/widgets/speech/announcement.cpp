/*
 * Passes a non-empty text first to the observer and then, while accessibility is active, to one
 * shared AnnouncementPacing, which calls deliver() at once or later.
 */
#include "widgets/speech/announcement.hpp"

#include "widgets/speech/announcement_for_tests.hpp"
#include "widgets/speech/announcement_pacing.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace tesmira {

namespace {

std::function<void(const QString &)> g_observer;

void deliver(QWidget &focusWidget, const QString &text)
{
    // Asked again here, because the text may have waited in the queue since announce() checked.
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(&focusWidget, text);
    QAccessible::updateAccessibility(&event);
#else
    announceThroughPlatform(focusWidget, text);
#endif
}

} // namespace

void setAnnouncementObserver(std::function<void(const QString &text)> observer)
{
    g_observer = std::move(observer);
}

void announce(QWidget &focusWidget, const QString &text)
{
    if (text.isEmpty())
        return;
    if (g_observer)
        g_observer(text);
    if (!QAccessible::isActive())
        return;
    // Owned by the application, so that it goes with it.
    static QPointer<AnnouncementPacing> pacing;
    // The QPointer turns null when the application deletes the object, so no dangling pointer is
    // used.
    if (!pacing)
        pacing = new AnnouncementPacing(deliver, QCoreApplication::instance());
    pacing->send(focusWidget, text);
}

} // namespace tesmira
