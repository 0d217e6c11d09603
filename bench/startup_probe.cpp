/*
 * Installs an event filter on the application that waits for the first exposed window, then queues
 * the report and the quit.
 */
#include "startup_probe.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>

namespace tesmira::bench {

namespace {

class ShownProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_shown && event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            // Expose events also arrive when a window stops being exposed, so its state is checked
            // before m_shown is set for good.
            if (window && window->isExposed()) {
                m_shown = true;
                // Queued, so that it runs once the exposure has been handled: a widget window
                // paints itself right there.
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        std::fputs("shown\n", stdout);
                        std::fflush(stdout);
                        QCoreApplication::quit();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_shown = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new ShownProbe(QCoreApplication::instance()));
}

} // namespace

void quitWhenFirstWindowShown()
{
    // Qt runs the routine while the application object is being constructed, once instance() is
    // set; installProbe needs that for the filter and its parent.
    qAddPreRoutine(installProbe);
}

} // namespace tesmira::bench
