#pragma once

class QWidget;

namespace tesmira {

// How the launcher asked the main window to be shown.
enum class StartState { Normal, Maximised, Minimised };

// The launcher's request: on Windows the show command of the process's start-up information (a
// shortcut's "Run" setting, `start /max`); Normal when there is none, and always on Linux.
[[nodiscard]] StartState launcherStartState();

// Shows the main window the first time, in the state the launcher asked for.
void showAsLaunched(QWidget &window, StartState state);

} // namespace tesmira
