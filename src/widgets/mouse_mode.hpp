#pragma once

#include <functional>

class QObject;

namespace tesmira {

// The one mouse mode (a drag of the track bar's thumb) that is running, so that a failure can end
// it before the error box takes the mouse.
namespace MouseMode {

// A widget starts a mode; `cancel` ends it as a release of the button would, without events.
void begin(const QObject *owner, std::function<void()> cancel);

// The widget ended its mode itself.
void end(const QObject *owner) noexcept;

// Ends the running mode, if any.
void cancelRunning();

} // namespace MouseMode
} // namespace tesmira
