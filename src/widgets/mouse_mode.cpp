/*
 * Holds at most one running mode as its owner and cancel function; a later begin() replaces the
 * pair without calling the function it held.
 */
#include "widgets/mouse_mode.hpp"

#include <utility>

namespace tesmira::MouseMode {

namespace {
const QObject *g_owner = nullptr;
std::function<void()> g_cancel;
} // namespace

void begin(const QObject *owner, std::function<void()> cancel)
{
    g_owner = owner;
    g_cancel = std::move(cancel);
}

void end(const QObject *owner) noexcept
{
    if (g_owner == owner) {
        g_owner = nullptr;
        g_cancel = nullptr;
    }
}

void cancelRunning()
{
    // Emptied before the call, so the cancel function may itself call end() or begin().
    auto cancel = std::exchange(g_cancel, nullptr);
    g_owner = nullptr;
    if (cancel)
        cancel();
}

} // namespace tesmira::MouseMode
