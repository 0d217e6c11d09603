#pragma once

namespace tesmira {

// Ends the process with `exitCode` once the message loop has ended and the main window is
// destroyed, where the window system's teardown cannot be trusted to end; elsewhere returns, and
// the process ends as usual when the application object is destroyed.
//
// On Wayland, Qt 6.4's teardown of its connection can wait for ever: the destructor of its
// display waits for its event thread, which sits in wl_display_read_events waiting for a read
// that the main thread prepared and will never make (seen under load, about once in forty
// starts). The window is gone, but the process lingers with the file still open. Nothing is left
// to do by then (every write went to the file at once and no setting is kept), so on Wayland the
// process ends here, its standard streams flushed, without Qt's teardown.
void endProcessAfterLoop(int exitCode) noexcept;

} // namespace tesmira
