#include "widgets/guarded.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <stdexcept>

namespace tesmira {

namespace {
ExceptionDisplay g_display = nullptr;
}

void setExceptionDisplay(ExceptionDisplay display) noexcept
{
    g_display = display;
}

void showException(const std::exception &error) noexcept
{
    try {
        if (g_display) {
            g_display(error);
            return;
        }
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        // The display itself failed (out of memory); there is nowhere left to report it.
    }
}

void showException(const std::exception_ptr &failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        showException(error);
    } catch (...) {
        showException(std::runtime_error("Unknown exception"));
    }
}

void DeferredFailure::defer(std::exception_ptr failure) noexcept
{
    if (m_reported)
        return;
    m_reported = true;
    try {
        QCoreApplication *application = QCoreApplication::instance();
        if (application
            && QMetaObject::invokeMethod(
                application, [failure] { showException(failure); }, Qt::QueuedConnection))
            return;
    } catch (...) {
        // Queuing needs memory; without it no box can follow the paint.
    }
    // Never a box from here: without an application or a queue, the failure goes to standard
    // error, as it does before the exception display is installed.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fputs("Unknown exception\n", stderr);
    }
}

} // namespace tesmira
