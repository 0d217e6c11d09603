#include "widgets/guarded.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <stdexcept>

namespace tesmira {

namespace {

ExceptionDisplay g_display = nullptr;

void writeToStandardError(const std::exception &error) noexcept
{
    std::fprintf(stderr, "%s\n", error.what());
}

// Hands the failure held by `failure` to `report` as the exception it is, or as "Unknown
// exception" when it is not a std::exception.
void reportFailure(const std::exception_ptr &failure,
                   void (*report)(const std::exception &error) noexcept) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        report(error);
    } catch (...) {
        try {
            report(std::runtime_error("Unknown exception"));
        } catch (...) { // NOLINT(bugprone-empty-catch): the last resort, as said below
            // Out of memory for the message; there is nowhere left to report it.
        }
    }
}

} // namespace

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
        writeToStandardError(error);
    } catch (...) { // NOLINT(bugprone-empty-catch): the last resort, as said below
        // The display itself failed (out of memory); there is nowhere left to report it.
    }
}

void showException(const std::exception_ptr &failure) noexcept
{
    reportFailure(failure, showException);
}

void DeferredFailure::defer(const std::exception_ptr &failure) noexcept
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
    } catch (...) { // NOLINT(bugprone-empty-catch): standard error follows, as said below
        // Queuing needs memory; without it no box can follow the paint.
    }
    // Never a box from here: without an application or a queue, the failure goes to standard
    // error, as it does before the exception display is installed.
    reportFailure(failure, writeToStandardError);
}

} // namespace tesmira
