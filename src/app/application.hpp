#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace tesmira {

// The title made from an executable's path: its file name (after the last "/", on Windows also
// after the last "\") cut before the first full stop, every character after the first in lower
// case ("/opt/AbcDef.bin" gives "Abcdef").
[[nodiscard]] QString titleFromExecutable(const QString &executablePath);

// The application title of this run: the caption of every error box.
[[nodiscard]] QString applicationTitle();

// The text the error box shows for a message: a full stop is appended when the last character's
// code is above that of "." (letters, digits, "?", ":"), none after ".", "!", ",", ")" or a blank.
[[nodiscard]] QString errorBoxText(const QString &message);

// Makes `window` the application's main window unless one is alive already: the first form
// created is it.
void becomeMainWindow(QWidget *window);

// The application's default exception display: ends a running drag, then shows the error box
// with the failure's message and the application title, owned by the main window (by the active
// window while there is none), and returns when the user dismisses it.
void displayException(const std::exception &error);

// The program's process-wide set-up: makes the application title from the running executable,
// installs the exception display and what screen readers see of the program's own widgets, and
// keeps a write past the file-size limit from ending the process; done once, right after the
// application object exists.
void initApplication();

// Runs the program as its command line asks (command_line.hpp): prints the help, the version or
// a usage fault, or runs the application object, Qt's own texts in the user's language, the main
// window (opening the file named once it shows, and files dropped on it) and the message loop.
// Returns the exit code.
int runApplication(int argc, char **argv);

} // namespace tesmira
