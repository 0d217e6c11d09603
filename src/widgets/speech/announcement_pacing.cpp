/*
 * Queues messages and hands them to the delivery function one at a time: straight from send() when
 * the gap has passed, otherwise from a timer that is started again while messages wait.
 */
#include "widgets/speech/announcement_pacing.hpp"

#include "widgets/guarded.hpp"

#include <QTimerEvent>

#include <utility>

namespace tesmira {

AnnouncementPacing::AnnouncementPacing(Delivery deliver, QObject *parent)
    : QObject(parent)
    , m_deliver(std::move(deliver))
{ }

void AnnouncementPacing::send(QWidget &widget, const QString &text)
{
    m_waiting.push_back({&widget, text});
    if (m_timer != 0)
        return; // its turn comes after the ones before it
    // With 100 ms gone the timer runs for the remaining 150; before the first delivery the gap
    // counts as passed.
    const qint64 since = m_sinceLast.isValid() ? m_sinceLast.elapsed() : GapMs;
    if (since >= GapMs) {
        deliverFirst();
        return;
    }
    m_timer = startTimer(static_cast<int>(GapMs - since), Qt::PreciseTimer);
}

void AnnouncementPacing::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer) {
        QObject::timerEvent(event);
        return;
    }
    killTimer(m_timer);
    m_timer = 0;
    guarded([this] { deliverFirst(); });
    if (!m_waiting.empty())
        m_timer = startTimer(GapMs, Qt::PreciseTimer);
}

void AnnouncementPacing::deliverFirst()
{
    const Message message = m_waiting.front();
    // Removed before delivery, so a message whose delivery throws is not tried again.
    m_waiting.pop_front();
    if (!message.widget)
        return;
    m_sinceLast.start();
    m_deliver(*message.widget, message.text);
}

} // namespace tesmira
