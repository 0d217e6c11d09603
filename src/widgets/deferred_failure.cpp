#include "widgets/deferred_failure.hpp"

#include "widgets/guarded.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <string>

namespace tesmira {

namespace {
// Whether a failure is waiting for the event loop or its display is on show.
bool g_waiting = false;
} // namespace

void showExceptionLater(const std::exception &error) noexcept
{
    if (g_waiting)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        showException(error);
        return;
    }
    try {
        // Only the message outlives the handler's frame; the display shows nothing else.
        QMetaObject::invokeMethod(
            application,
            [message = std::string(error.what())] {
                guarded([&] { showException(std::runtime_error(message)); });
                g_waiting = false;
            },
            Qt::QueuedConnection);
        g_waiting = true;
    } catch (...) {
        // Out of memory: no box can be shown from here, and the next failure tries again.
        std::fprintf(stderr, "%s\n", error.what());
    }
}

} // namespace tesmira
