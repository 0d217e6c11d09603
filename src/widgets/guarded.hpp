#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

namespace tesmira {

// Shows a failure that ended an event handler; installed once by the application.
using ExceptionDisplay = void (*)(const std::exception &error);

// Installs the display that guarded() hands failures to.
void setExceptionDisplay(ExceptionDisplay display) noexcept;

// Hands a failure to the installed display; without one it is written to standard error.
void showException(const std::exception &error) noexcept;

// Runs one event handler at a place where Qt calls the program; a failure ends it where it stands
// and reaches the exception display, so nothing ever unwinds through Qt's frames.
template<typename Handler>
void guarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showException(error);
    } catch (...) {
        showException(std::runtime_error("Unknown exception"));
    }
}

} // namespace tesmira
