#include "app/command_line.hpp"

#include "app/console_output.hpp"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace tesmira {

namespace {

// The name the program was started as, without its folder (and without ".exe" on Windows).
QString programName(const QStringList &arguments)
{
    QString name = QFileInfo(arguments.value(0, QStringLiteral("tesmira"))).fileName();
#ifdef Q_OS_WIN
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
#endif
    return name.isEmpty() ? QStringLiteral("tesmira") : name;
}

QString usageLine(const QString &program)
{
    return QStringLiteral("usage: %1 [-h | --help] [-v | --version] [[--] FILE]").arg(program);
}

QString helpText(const QString &program)
{
    QString text = QStringLiteral("Usage: %1 [options] [[--] FILE]\n").arg(program);
    text += QStringLiteral("Тесмира, a hex viewer and editor: shows FILE one page of 256 bytes at "
                           "a time and writes\nchanged bytes straight back into it.\n"
                           "\n"
                           "Arguments:\n"
                           "  FILE           the file to open once the window shows, as the menu "
                           "item \"Открыть\" does;\n"
                           "                 a relative name is taken from the working directory\n"
                           "  --             ends the options: a FILE whose name begins with \"-\" "
                           "follows it\n"
                           "\n"
                           "Options:\n"
                           "  -h, --help     print this help and exit\n"
                           "  -v, --version  print the program's version and exit\n"
                           "\n"
                           "Qt's own options, such as -platform NAME and -style NAME, work as in "
                           "every Qt program.\n");
#ifdef Q_OS_WIN
    text += QStringLiteral("Exit status: 0; 2 for an unknown option or a second FILE.\n");
#else
    text += QStringLiteral("Exit status: 0; 2 for an unknown option or a second FILE; 1 where no "
                           "window can be shown.\nThe keys and more: man tesmira.\n");
#endif
    return text;
}

// The whole path of a file named on the command line, as the open dialog gives a chosen one.
QString wholePath(const QString &name, const QString &workingDirectory)
{
    const QString path = QDir(workingDirectory).absoluteFilePath(QDir::fromNativeSeparators(name));
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, const QString &workingDirectory)
{
    QCommandLineParser parser;
    // "-reverse" or "-stylesheet" is one word, as Qt reads its own options, never the letters
    // "-r -e -v ..." or "-s -t -y ... -h ...", which would ask for the version or the help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    const bool parsed = parser.parse(arguments);
    const QString program = programName(arguments);

    CommandLine result;
    if (parser.isSet(help)) {
        result.kind = CommandLine::Kind::Help;
        result.text = helpText(program);
        return result;
    }
    if (parser.isSet(version)) {
        result.kind = CommandLine::Kind::Version;
        result.text = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(TESMIRA_VERSION));
        return result;
    }
    const QStringList files = parser.positionalArguments();
    QString fault;
    if (!parsed)
        fault = QStringLiteral("unknown option '%1'").arg(parser.unknownOptionNames().value(0));
    else if (files.size() > 1)
        fault = QStringLiteral("a second file '%1'").arg(files.at(1));
    else if (files.size() == 1 && files.front().isEmpty())
        fault = QStringLiteral("an empty file name");
    if (!fault.isEmpty()) {
        result.kind = CommandLine::Kind::Usage;
        result.text = QStringLiteral("%1: %2; %3\n").arg(program, fault, usageLine(program));
        return result;
    }
    if (!files.isEmpty())
        result.fileName = wholePath(files.front(), workingDirectory);
    return result;
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

QString platformOption(const QStringList &arguments)
{
    for (qsizetype index = 1; index + 1 < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return arguments.at(index + 1);
    }
    return {};
}

int printAnswer(const CommandLine &commandLine)
{
    writeStandardText(commandLine.text,
                      commandLine.kind == CommandLine::Kind::Usage ? StandardStream::Error
                                                                   : StandardStream::Output);
    return commandLine.exitCode();
}

} // namespace tesmira
