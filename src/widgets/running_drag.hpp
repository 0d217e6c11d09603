#pragma once

#include <functional>

class QObject;

// The one drag that is running (the track bar's thumb dragged, or a press beside it repeating its
// page steps), so that a failure can end it before the error box takes the mouse.
namespace tesmira::RunningDrag {

// A widget starts a drag; `cancel` ends it as a release of the button would, without events.
void begin(const QObject *owner, std::function<void()> cancel);

// The widget ended its drag itself.
void end(const QObject *owner) noexcept;

// Ends the running drag, if any.
void cancel();

} // namespace tesmira::RunningDrag
