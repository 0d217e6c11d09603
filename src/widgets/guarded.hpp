#pragma once

#include "page/raise_event.hpp"

#include <exception>
#include <functional>
#include <utility>

namespace tesmira {

// Shows a failure that ended an event handler; installed once by the application.
using ExceptionDisplay = void (*)(const std::exception &error);

// Installs the display that guarded() hands failures to.
void setExceptionDisplay(ExceptionDisplay display) noexcept;

// Hands a failure to the installed display; without one it is written to standard error.
void showException(const std::exception &error) noexcept;

// The same for a caught failure of any type: one that is no std::exception shows as
// "Unknown exception".
void showException(const std::exception_ptr &failure) noexcept;

// Runs one event handler at a place where Qt calls the program; a failure ends it where it stands
// and reaches the exception display, so nothing ever unwinds through Qt's frames.
template<typename Handler>
void guarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        showException(std::current_exception());
    }
}

// Runs work at places where no box may open: inside painting, or inside a model's data() that
// painting and a screen reader call. A failure there is shown by the exception display once the
// event loop runs again, after the paint; failures after the first are dropped until rearm(), so
// a function that fails on every repaint shows one box, not one per repaint. Queued failures are
// shown even when this object is gone by then.
class DeferredFailure
{
public:
    // Runs `work`; returns false when it failed, so that the caller draws something harmless.
    template<typename Work>
    bool run(Work &&work) noexcept
    {
        try {
            std::forward<Work>(work)();
            return true;
        } catch (...) {
            defer(std::current_exception());
            return false;
        }
    }

    // Lets the next failure be shown: what failed has changed (new texts, a new function).
    void rearm() noexcept { m_reported = false; }

private:
    void defer(const std::exception_ptr &failure) noexcept;

    bool m_reported = false;
};

} // namespace tesmira
