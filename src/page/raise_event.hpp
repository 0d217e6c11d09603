#pragma once

#include <functional>
#include <utility>

namespace tesmira {

// Calls an event handler through a copy of it, so that a handler that replaces or clears itself
// while it runs does not destroy its own closure; does nothing when no handler is set. What the
// handler throws reaches the caller.
template<typename... Params, typename... Args>
void raiseEvent(const std::function<void(Params...)> &handler, Args &&...args)
{
    if (const auto copy = handler)
        copy(std::forward<Args>(args)...);
}

} // namespace tesmira
