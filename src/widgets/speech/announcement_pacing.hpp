#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>

namespace tesmira {

// Spaces the messages handed to a screen reader: a message that follows the one before by less
// than the gap waits until the gap has passed, in order. Orca 48 presents only the first of two
// announcements that reach it together (a cell's value and a label's new text after Enter, say);
// Orca 43 speaks both either way. A message whose widget is gone by its turn is dropped.
class AnnouncementPacing : public QObject
{
public:
    using Delivery = std::function<void(QWidget &widget, const QString &text)>;

    static constexpr int GapMs = 250;

    explicit AnnouncementPacing(Delivery deliver, QObject *parent = nullptr);

    // Delivers at once when the last message went out at least the gap ago, and later otherwise.
    void send(QWidget &widget, const QString &text);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Message
    {
        QPointer<QWidget> widget;
        QString text;
    };

    void deliverFirst();

    Delivery m_deliver;
    std::deque<Message> m_waiting;
    QElapsedTimer m_sinceLast; // invalid until the first delivery
    int m_timer = 0;
};

} // namespace tesmira
