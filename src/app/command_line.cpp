#include "app/command_line.hpp"

#include "app/console_output.hpp"
#include "view/address_text.hpp"
#include "view/native_file_name.hpp"
#include "view/shown_name.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace tesmira {

namespace {

// Qt's own options, which the application object takes out of the arguments it is handed (in
// QCoreApplication, QGuiApplication, QApplication and the X11 platform plugin), each also
// spelled with two dashes.
struct QtOption
{
    std::string_view name;
    bool takesValue;
};

constexpr std::array qtOptions {
    QtOption {"-platform", true},
    QtOption {"-platformpluginpath", true},
    QtOption {"-platformtheme", true},
    QtOption {"-plugin", true},
    QtOption {"-qwindowgeometry", true},
    QtOption {"-qwindowtitle", true},
    QtOption {"-qwindowicon", true},
    QtOption {"-session", true},
    QtOption {"-style", true},
    QtOption {"-stylesheet", true},
    QtOption {"-qmljsdebugger", true},
    QtOption {"-reverse", false},
    QtOption {"-testability", false},
    QtOption {"-widgetcount", false},
    QtOption {"-qdevel", false},
    QtOption {"-qdebug", false},
#ifndef _WIN32
    QtOption {"-display", true},
    QtOption {"-geometry", true},
    QtOption {"-title", true},
    QtOption {"-icon", true},
    QtOption {"-name", true},
    QtOption {"-visual", true},
    QtOption {"-nograb", false},
    QtOption {"-dograb", false},
#endif
};

// The options that Qt also takes with their value after "=".
constexpr std::array<std::string_view, 3> qtJoinedOptions {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

// Whether `text` begins with the ASCII characters of `prefix`.
bool startsWith(const NativeFileName &text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char ascii, auto unit) {
               return static_cast<NativeFileName::value_type>(ascii) == unit;
           });
}

bool is(const NativeFileName &text, std::string_view ascii)
{
    return text.size() == ascii.size() && startsWith(text, ascii);
}

// Whether `argument` is one of Qt's options that takes the next argument as its value; none
// when it is no option of Qt's. Qt reads "--style" as "-style".
std::optional<bool> qtOptionTakesValue(const NativeFileName &argument)
{
    const NativeFileName option = startsWith(argument, "--") ? argument.substr(1) : argument;
    for (const std::string_view joined : qtJoinedOptions) {
        if (startsWith(option, joined))
            return false;
    }
    for (const QtOption &known : qtOptions) {
        if (is(option, known.name))
            return known.takesValue;
    }
    return std::nullopt;
}

// The name the program was started as, without its folder (and without ".exe" on Windows).
QString programName(const std::vector<NativeFileName> &arguments)
{
    NativeFileName name = arguments.empty() ? NativeFileName() : arguments.front();
#ifdef _WIN32
    name.erase(0, name.find_last_of(L"\\/") + 1);
    if (name.size() > 4
        && QString::fromStdWString(name.substr(name.size() - 4))
                .compare(QLatin1String(".exe"), Qt::CaseInsensitive)
            == 0)
        name.resize(name.size() - 4);
#else
    name.erase(0, name.find_last_of('/') + 1);
#endif
    return name.empty() ? QStringLiteral("tesmira") : shownFileName(name);
}

QString usageLine(const QString &program)
{
    return QStringLiteral("usage: %1 [-h | --help] [-v | --version] [-r | --read-only] "
                          "[--offset=ADDRESS] [[--] FILE]")
        .arg(program);
}

QString helpText(const QString &program)
{
    QString text = QStringLiteral("Usage: %1 [options] [[--] FILE]\n").arg(program);
    text += QStringLiteral("Тесмира, a hex viewer and editor: shows FILE one page of 256 bytes at "
                           "a time and writes\nchanged bytes straight back into it.\n"
                           "\n"
                           "Arguments:\n"
                           "  FILE              the file to open once the window shows, as the "
                           "menu item\n"
                           "                    \"Открыть\" does; a relative name is taken "
                           "from the working\n"
                           "                    directory\n"
                           "  --                ends the options: every argument after it is a "
                           "FILE,\n"
                           "                    even one whose name begins with \"-\"\n"
                           "\n"
                           "Options:\n"
                           "  -h, --help        print this help and exit\n"
                           "  -v, --version     print the program's version and exit\n"
                           "  -r, --read-only   open every file of the window for reading only: "
                           "each\n"
                           "                    write is refused, and the file may be one the "
                           "user may\n"
                           "                    only read\n"
                           "  --offset=ADDRESS  once FILE opens, go to ADDRESS as Ctrl+G does "
                           "(also given\n"
                           "                    as --offset ADDRESS); ADDRESS is hexadecimal: "
                           "1F40,\n"
                           "                    1F40h or 0x1F40; one past the end of FILE "
                           "shows the\n"
                           "                    dialog of Ctrl+G saying why\n"
                           "\n"
                           "Qt's own options, such as -platform NAME and -style NAME, work as in "
                           "every Qt\nprogram, before \"--\".\n");
#ifdef _WIN32
    text += QStringLiteral("Exit status: 0; 2 for an unknown option, a second FILE or an ADDRESS "
                           "in no form\nof an address.\n");
#else
    text += QStringLiteral("Exit status: 0; 2 for an unknown option, a second FILE or an ADDRESS "
                           "in no form\nof an address; 1 where no window can be shown.\nThe "
                           "keys and more: man tesmira.\n");
#endif
    return text;
}

// An unknown option as the usage line names it: without its dashes and any value after "=".
QString optionName(const NativeFileName &option)
{
    NativeFileName name = option.substr(startsWith(option, "--") ? 2 : 1);
    name.resize(std::min(name.size(), name.find(NativeFileName::value_type('='))));
    return shownFileName(name);
}

// What is wrong with an ADDRESS as given; empty when it is an address.
QString addressFault(const NativeFileName &given)
{
    const QString shown = shownFileName(given);
    switch (readAddress(fileNameText(given)).fault) {
    case AddressReading::Fault::None:
        return {};
    case AddressReading::Fault::TooLarge:
        return QStringLiteral("an address past the largest file '%1'").arg(shown);
    case AddressReading::Fault::Empty:
    case AddressReading::Fault::NotHexadecimal:
        break;
    }
    return QStringLiteral("no address '%1'").arg(shown);
}

// What the arguments hold, before the run's kind is settled.
struct GivenArguments
{
    bool help = false;
    bool version = false;
    std::optional<NativeFileName> unknown; // the first unknown option
    bool addressMissing = false; // --offset ended the line
    std::optional<NativeFileName> address; // the last --offset's
    std::vector<NativeFileName> files;
};

// Sorts `arguments` (the program's name first) into the program's options and the files, and
// hands Qt's options with their values to `result`'s qtArguments, the read-only option to its
// readOnly.
GivenArguments sortArguments(const std::vector<NativeFileName> &arguments, CommandLine &result)
{
    GivenArguments given;
    if (!arguments.empty())
        result.qtArguments.push_back(arguments.front());
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const NativeFileName &argument = arguments[index];
        const bool hasNext = index + 1 < arguments.size();
        if (is(argument, "--")) {
            given.files.insert(given.files.end(),
                               arguments.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                               arguments.end());
            break;
        }
        if (!startsWith(argument, "-") || is(argument, "-")) {
            given.files.push_back(argument);
        } else if (is(argument, "-h") || is(argument, "--help")) {
            given.help = true;
        } else if (is(argument, "-v") || is(argument, "--version")) {
            given.version = true;
        } else if (is(argument, "-r") || is(argument, "--read-only")) {
            result.readOnly = true;
        } else if (startsWith(argument, "--offset=")) {
            given.address = argument.substr(std::string_view("--offset=").size());
        } else if (is(argument, "--offset")) {
            // The next argument is the address, whatever it is, as Qt takes its options' values.
            given.addressMissing = !hasNext;
            if (hasNext)
                given.address = arguments[++index];
        } else if (const std::optional<bool> takesValue = qtOptionTakesValue(argument)) {
            // Qt takes the next argument as the value, whatever it is, as long as there is one.
            result.qtArguments.push_back(argument);
            if (*takesValue && hasNext)
                result.qtArguments.push_back(arguments[++index]);
        } else if (!given.unknown) {
            given.unknown = argument;
        }
    }
    return given;
}

// What makes the arguments no command line of the window; empty when nothing does.
QString usageFault(const GivenArguments &given)
{
    if (given.unknown)
        return QStringLiteral("unknown option '%1'").arg(optionName(*given.unknown));
    if (given.files.size() > 1)
        return QStringLiteral("a second file '%1'").arg(shownFileName(given.files.at(1)));
    if (given.files.size() == 1 && given.files.front().empty())
        return QStringLiteral("an empty file name");
    if (given.addressMissing)
        return QStringLiteral("--offset without its ADDRESS");
    if (!given.address)
        return {};
    if (QString fault = addressFault(*given.address); !fault.isEmpty())
        return fault;
    if (given.files.empty())
        return QStringLiteral("--offset without a FILE");
    return {};
}

} // namespace

CommandLine readCommandLine(const std::vector<NativeFileName> &arguments)
{
    CommandLine result;
    const GivenArguments given = sortArguments(arguments, result);
    const QString program = programName(arguments);
    if (given.help) {
        result.kind = CommandLine::Kind::Help;
        result.text = helpText(program);
        return result;
    }
    if (given.version) {
        result.kind = CommandLine::Kind::Version;
        result.text = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(TESMIRA_VERSION));
        return result;
    }
    if (const QString fault = usageFault(given); !fault.isEmpty()) {
        result.kind = CommandLine::Kind::Usage;
        result.text = QStringLiteral("%1: %2; %3\n").arg(program, fault, usageLine(program));
        return result;
    }
    if (!given.files.empty())
        result.fileName = given.files.front();
    if (given.address)
        result.address = fileNameText(*given.address);
    return result;
}

QString platformOption(const std::vector<NativeFileName> &qtArguments)
{
    for (std::size_t index = 1; index + 1 < qtArguments.size(); ++index) {
        if (is(qtArguments[index], "-platform") || is(qtArguments[index], "--platform"))
            return fileNameText(qtArguments[index + 1]);
    }
    return {};
}

QtArguments::QtArguments(const std::vector<NativeFileName> &arguments)
{
    for (const NativeFileName &argument : arguments)
        m_texts.push_back(qtArgumentText(argument));
    // Qt takes its arguments as char *, which only a string that may change gives.
    // cppcheck-suppress constVariableReference
    for (std::string &text : m_texts)
        m_values.push_back(text.data());
    // Qt's own arguments end with a null pointer, as main()'s do.
    m_values.push_back(nullptr);
    m_count = static_cast<int>(m_texts.size());
}

int printAnswer(const CommandLine &commandLine)
{
    // A fault goes to standard error, so redirected output holds only the help or version asked
    // for.
    writeStandardText(commandLine.text,
                      commandLine.kind == CommandLine::Kind::Usage ? StandardStream::Error
                                                                   : StandardStream::Output);
    return commandLine.exitCode();
}

} // namespace tesmira
