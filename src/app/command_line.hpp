#pragma once

#include <QString>
#include <QStringList>

namespace tesmira {

// What a command line asks of a run: `tesmira [-h | --help] [-v | --version] [[--] FILE]`, with
// Qt's own options (-platform, -style, ...) already taken out by the application object.
struct CommandLine
{
    enum class Kind {
        Window, // the window, opening `fileName` once it shows when one is named
        Help, // the help on standard output, exit code 0
        Version, // the program's name and version on standard output, exit code 0
        Usage, // one line naming the fault and the usage on standard error, exit code 2
    };

    Kind kind = Kind::Window;
    // The file named, as the open dialog gives a chosen file: its whole path (a relative name
    // taken from the working directory, "." and ".." resolved) with the system's separators.
    // Empty when none is named.
    QString fileName;
    // What to print for every kind but Window, with its line end.
    QString text;

    // The exit code of a run that only prints: 0 for the help and the version, 2 for a usage
    // fault.
    [[nodiscard]] int exitCode() const noexcept { return kind == Kind::Usage ? 2 : 0; }
};

// Reads `arguments` (the program's path first, as QCoreApplication::arguments() gives them); a
// relative file name is taken from `workingDirectory`. --help and --version are answered
// whatever else the line holds (the help when both are given); otherwise an unknown option or a
// second file is a usage fault. After "--" every argument is a file name.
[[nodiscard]] CommandLine readCommandLine(const QStringList &arguments,
                                          const QString &workingDirectory);

// The arguments as the process received them, before any application object exists.
[[nodiscard]] QStringList argumentsOf(int argc, char **argv);

// The value of Qt's option "-platform NAME" (or "--platform NAME") on a command line that Qt has
// not read yet; empty when there is none. Qt's own "-platform" wins over QT_QPA_PLATFORM, and the
// start-up's choice of a window system counts it as named the same way.
[[nodiscard]] QString platformOption(const QStringList &arguments);

// Prints what a run that only prints says: the help or version on standard output, a usage fault
// on standard error. Returns its exit code.
int printAnswer(const CommandLine &commandLine);

} // namespace tesmira
