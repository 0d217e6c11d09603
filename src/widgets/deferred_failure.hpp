#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

namespace tesmira {

// Hands a failure to the exception display later, from the event loop, where a modal box may
// open; a failure while one is already waiting or on show is dropped, so a paint that fails on
// every repaint shows one box, not one per repaint. Without an application object it is shown at
// once. Never fails.
void showExceptionLater(const std::exception &error) noexcept;

// Runs one handler at a place where Qt calls the program but no window may open (a paint event):
// a failure ends it where it stands and reaches the exception display once the event loop runs
// again, never from inside the handler's own frame.
template<typename Handler>
void guardedLater(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showExceptionLater(error);
    } catch (...) {
        showExceptionLater(std::runtime_error("Unknown exception"));
    }
}

} // namespace tesmira
