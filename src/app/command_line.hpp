#pragma once

#include "datafile/native_file.hpp"

#include <QString>

#include <string>
#include <vector>

namespace tesmira {

// What a command line asks of a run: `tesmira [-h | --help] [-v | --version] [-r | --read-only]
// [--offset=ADDRESS] [[--] FILE]`, beside Qt's own options (-platform NAME, -style NAME, -reverse,
// ...), which count only before "--".
struct CommandLine
{
    enum class Kind {
        Window, // the window, opening `fileName` once it shows when one is named
        Help, // the help on standard output, exit code 0
        Version, // the program's name and version on standard output, exit code 0
        Usage, // one line naming the fault and the usage on standard error, exit code 2
    };

    Kind kind = Kind::Window;
    // The file named, exactly as it was given (a relative name means one in the start folder);
    // empty when none is named.
    NativeFileName fileName;
    // Every Open of the window for reading only (-r, --read-only).
    bool readOnly = false;
    // The address to go to once the file opens (--offset=ADDRESS or --offset ADDRESS), as it was
    // given, in one of the forms of an address; empty when none is given.
    QString address;
    // What the application object is handed: the program's name, then Qt's own options and
    // their values as they were given, in order; no argument after "--".
    std::vector<NativeFileName> qtArguments;
    // What to print for every kind but Window, with its line end.
    QString text;

    // The exit code of a run that only prints: 0 for the help and the version, 2 for a usage
    // fault.
    [[nodiscard]] int exitCode() const noexcept { return kind == Kind::Usage ? 2 : 0; }
};

// Reads `arguments` (the program's name first) as the process received them, before any
// application object exists. --help and --version are answered whatever else the line holds
// (the help when both are given); otherwise an unknown option, a second file, an --offset
// without its ADDRESS or without a FILE, and an ADDRESS in no form of an address (readAddress())
// are usage faults; of several --offset the last counts. Before "--" an argument that begins
// with "-" (a lone "-" aside) is an option: the program's, or Qt's with the value it takes; after
// it every argument is a file name.
[[nodiscard]] CommandLine readCommandLine(const std::vector<NativeFileName> &arguments);

// The arguments as the process received them: on Linux `argv`'s bytes; on Windows the wide
// command line (GetCommandLineW) split as Windows splits it, so that every name arrives whole.
[[nodiscard]] std::vector<NativeFileName> givenArguments(int argc, char **argv);

// `argument` as Qt reads an argument: in the system's 8-bit encoding (on Linux its bytes as they
// are).
[[nodiscard]] std::string qtArgumentText(const NativeFileName &argument);

// The value of Qt's option "-platform NAME" (or "--platform NAME") among `qtArguments`; empty
// when there is none. Qt's own "-platform" wins over QT_QPA_PLATFORM, and the start-up's choice
// of a window system counts it as named the same way.
[[nodiscard]] QString platformOption(const std::vector<NativeFileName> &qtArguments);

// The arguments the application object takes, made from `arguments` (as qtArguments holds
// them) and alive as long as this is: Qt reads them as the C strings of the system's 8-bit
// encoding, takes out what it uses, and keeps them while it runs.
class QtArguments
{
public:
    explicit QtArguments(const std::vector<NativeFileName> &arguments);
    QtArguments(const QtArguments &) = delete;
    QtArguments &operator=(const QtArguments &) = delete;

    [[nodiscard]] int &count() noexcept { return m_count; }
    [[nodiscard]] char **values() noexcept { return m_values.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char *> m_values;
    int m_count = 0;
};

// Prints what a run that only prints says: the help or version on standard output, a usage fault
// on standard error. Returns its exit code.
int printAnswer(const CommandLine &commandLine);

} // namespace tesmira
