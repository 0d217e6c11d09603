// The command line: what it asks for, and the program started with it printing the help, the
// version or a usage fault, with Qt's own options taken out first.

#include "app/application.hpp"
#include "app/command_line.hpp"
#include "child_job.hpp"
#include "native_name.hpp"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using tesmira::CommandLine;

// The tables below hand this enum from the data functions to the tests through QTest::addColumn
// and QFETCH, which store values by their Qt meta-type. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CommandLine::Kind)

using testing::native;
using testing::natives;

namespace {

// The job that has this test program run the program's start-up with its arguments.
constexpr const char *runProgramJob = "run-program";

// The end of each usage fault that the in-process tests compare whole. It says "tesmira" because
// readCommandLine() and readOnlyAndOffset() pass /usr/bin/tesmira as the program's path.
// programPrints_data() spells the same line again as a pattern under another name, so a new option
// has to be added in both places.
const QString usage
    = QStringLiteral("usage: tesmira [-h | --help] [-v | --version] [-r | --read-only] "
                     "[--offset=ADDRESS] [[--] FILE]\n");

// The name this test program runs the start-up as: its file name without ".exe".
QString thisProgram()
{
    // completeBaseName() cuts from the last dot: "tst_command_line.exe" gives "tst_command_line",
    // and a name without a dot stays whole. The path comes from the application object, so main()
    // makes that before the tests run.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

// Qt Test runs each test slot once for each row its _data slot adds, and finds the pair by name.
// The first four pairs parse a command line inside this process and look at the result;
// programPrints() starts this executable again as the program and looks at what it printed and how
// it ended. A row's values have to follow the order and types of the columns.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // What each command line asks for: the file exactly as it was given, and what Qt is handed.
    void readCommandLine_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<CommandLine::Kind>("kind");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArrayList>("qtArguments");
        // For a usage fault this is the whole text, for the other kinds just its beginning. The
        // empty text of the Window rows therefore matches whatever the result holds, and those
        // rows check nothing about it.
        QTest::addColumn<QString>("text");
        using Kind = CommandLine::Kind;
        // File names are spelled as QByteArray in the rows because Qt Test turns a bare string
        // literal into a QString, which would not fit a QByteArray column.
        const QByteArray none {};
        const QByteArrayList noQt {};
        const QString noText {};
        QTest::newRow("nothing") << QByteArrayList {} << Kind::Window << none << noQt << noText;
        QTest::newRow("absolute") << QByteArrayList {"/data/a.bin"} << Kind::Window
                                  << QByteArray("/data/a.bin") << noQt << noText;
        QTest::newRow("relative, as given") << QByteArrayList {"sub/a.bin"} << Kind::Window
                                            << QByteArray("sub/a.bin") << noQt << noText;
        QTest::newRow("dot, dot-dot and a trailing slash, as given")
            << QByteArrayList {"./../other/./a.bin/"} << Kind::Window
            << QByteArray("./../other/./a.bin/") << noQt << noText;
        QTest::newRow("named like an option, after --")
            << QByteArrayList {"--", "-x.bin"} << Kind::Window << QByteArray("-x.bin") << noQt
            << noText;
        QTest::newRow("--help after --") << QByteArrayList {"--", "--help"} << Kind::Window
                                         << QByteArray("--help") << noQt << noText;
        QTest::newRow("Qt's option after -- is a name")
            << QByteArrayList {"--", "-reverse"} << Kind::Window << QByteArray("-reverse") << noQt
            << noText;
        QTest::newRow("Qt's option with its value after -- is a name")
            << QByteArrayList {"--", "-style=Fusion"} << Kind::Window << QByteArray("-style=Fusion")
            << noQt << noText;
        QTest::newRow("a lone dash is a name")
            << QByteArrayList {"-"} << Kind::Window << QByteArray("-") << noQt << noText;
        // -style and --platform each take the argument after them, -reverse takes none, and
        // -stylesheet=x.qss carries its value in itself. That leaves a.bin as the one name. Qt's
        // options keep their order and their spelling, one dash or two, though the name stood
        // among them.
        QTest::newRow("Qt's options before the name, with their values")
            << QByteArrayList {"-style",   "fusion", "--platform",       "offscreen",
                               "-reverse", "a.bin",  "-stylesheet=x.qss"}
            << Kind::Window << QByteArray("a.bin")
            << QByteArrayList {"-style",    "fusion",   "--platform",
                               "offscreen", "-reverse", "-stylesheet=x.qss"}
            << noText;
        // Here "--" is the value of -style and does not end the options, so it goes to Qt with the
        // rest. A parser that looked for "--" first would leave -style without its value.
        QTest::newRow("Qt takes the argument after its option whatever it is")
            << QByteArrayList {"a.bin", "-style", "--"} << Kind::Window << QByteArray("a.bin")
            << QByteArrayList {"-style", "--"} << noText;
        // An option of Qt's that lacks its value is no usage fault: it is handed on alone.
        QTest::newRow("Qt's option without its value")
            << QByteArrayList {"-platform"} << Kind::Window << none << QByteArrayList {"-platform"}
            << noText;
#ifdef Q_OS_WIN
        // Windows does not normalise a path that begins with \\?\, so the dot at its end is part
        // of the name. Cleaning the path would name another file.
        QTest::newRow("a name the system takes as it stands")
            << QByteArrayList {"\\\\?\\C:\\data\\dot.bin."} << Kind::Window
            << QByteArray("\\\\?\\C:\\data\\dot.bin.") << noQt << noText;
        QTest::newRow("a device's name")
            << QByteArrayList {"\\\\.\\C:\\data\\a.bin"} << Kind::Window
            << QByteArray("\\\\.\\C:\\data\\a.bin") << noQt << noText;
#else
        // The byte FF cannot occur in UTF-8, and the four high bytes of the next row do not form
        // UTF-8 either. Decoding such a name to a QString and encoding it again would lose bytes,
        // and the file would not be found. In these literals the dot also ends the hexadecimal
        // escape.
        QTest::newRow("bytes that are not UTF-8, as they are")
            << QByteArrayList {"\xFF.bin"} << Kind::Window << QByteArray("\xFF.bin") << noQt
            << noText;
        QTest::newRow("a name in code page 1251")
            << QByteArrayList {"\xF4\xE0\xE9\xEB.bin"} << Kind::Window
            << QByteArray("\xF4\xE0\xE9\xEB.bin") << noQt << noText;
#endif
        // Just the first line of the help; programPrints() looks for the options listed below it.
        const QString help = QStringLiteral("Usage: tesmira [options] [[--] FILE]\n");
        QTest::newRow("--help") << QByteArrayList {"--help"} << Kind::Help << none << noQt << help;
        QTest::newRow("-h") << QByteArrayList {"-h"} << Kind::Help << none << noQt << help;
        QTest::newRow("help after a file")
            << QByteArrayList {"a.bin", "--help"} << Kind::Help << none << noQt << help;
        QTest::newRow("help before the version")
            << QByteArrayList {"--version", "--help"} << Kind::Help << none << noQt << help;
        // Help wins over a fault found earlier on the line, as it wins over --version and a file
        // name in the rows above. Qt's options are still taken out, with their values.
        QTest::newRow("help beside Qt's options and one unknown")
            << QByteArrayList {"-platform", "offscreen", "--bogus", "--help"} << Kind::Help << none
            << QByteArrayList {"-platform", "offscreen"} << help;
        // The number after the name is left out here; texts() checks that it has three parts.
        const QString version = QStringLiteral("tesmira ");
        QTest::newRow("--version")
            << QByteArrayList {"--version"} << Kind::Version << none << noQt << version;
        QTest::newRow("-v") << QByteArrayList {"-v"} << Kind::Version << none << noQt << version;
        // The fault names the option without its dashes and without "=3", the value given to it.
        QTest::newRow("unknown long option")
            << QByteArrayList {"--bogus=3"} << Kind::Usage << none << noQt
            << QStringLiteral("tesmira: unknown option 'bogus'; ") + usage;
        QTest::newRow("unknown short option")
            << QByteArrayList {"a.bin", "-x"} << Kind::Usage << none << noQt
            << QStringLiteral("tesmira: unknown option 'x'; ") + usage;
        // Short options cannot be joined: -hv is not read as -h and -v, and so prints neither help
        // nor version.
        QTest::newRow("a single-dash word is one option")
            << QByteArrayList {"-hv"} << Kind::Usage << none << noQt
            << QStringLiteral("tesmira: unknown option 'hv'; ") + usage;
        // The bytes 1B and 07 are the escape and bell characters, which with "]0;" between them
        // make a terminal change its title. The fault shows them as <U+001B> and <U+0007>, so
        // printing it does not send that sequence.
        QTest::newRow("an option named as the caption shows names")
            << QByteArrayList {"-\x1b]0;x\x07"} << Kind::Usage << none << noQt
            << QStringLiteral("tesmira: unknown option '<U+001B>]0;x<U+0007>'; ") + usage;
        QTest::newRow("a second file")
            << QByteArrayList {"a.bin", "b\n.bin"} << Kind::Usage << none << noQt
            << QStringLiteral("tesmira: a second file 'b<U+000A>.bin'; ") + usage;
        // After "--" Qt's options are no longer taken out. -style becomes the file name and fusion
        // the second one, which is the one the fault reports.
        QTest::newRow("Qt's option and its value after -- are two names")
            << QByteArrayList {"--", "-style", "fusion"} << Kind::Usage << none << noQt
            << QStringLiteral("tesmira: a second file 'fusion'; ") + usage;
        // An empty argument counts as a name that was given, and is a fault; no argument at all
        // opens a window without a file.
        QTest::newRow("an empty name") << QByteArrayList {""} << Kind::Usage << none << noQt
                                       << QStringLiteral("tesmira: an empty file name; ") + usage;
    }

    void readCommandLine()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(CommandLine::Kind, kind);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArrayList, qtArguments);
        QFETCH(QString, text);
        // The first argument is the program's own path. It is read as the name used in the texts,
        // not as a file, and it stays at the head of qtArguments, where Qt expects it.
        const CommandLine line
            = tesmira::readCommandLine(natives(QByteArrayList {"/usr/bin/tesmira"} + arguments));
        QCOMPARE(line.kind, kind);
        QVERIFY(line.fileName == native(fileName));
        QVERIFY(line.qtArguments == natives(QByteArrayList {"/usr/bin/tesmira"} + qtArguments));
        if (kind == CommandLine::Kind::Usage)
            QCOMPARE(line.text, text);
        else
            QVERIFY2(line.text.startsWith(text), qPrintable(line.text));
        QCOMPARE(line.exitCode(), kind == CommandLine::Kind::Usage ? 2 : 0);
    }

    // Reading only and the address to go to, before "--" the program's options, after it names;
    // an ADDRESS in none of an address's forms, or without a FILE to go to it in, is a usage
    // fault.
    void readOnlyAndOffset_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("fault");
        const QString none {};
        QTest::newRow("-r") << QByteArrayList {"-r", "a.bin"} << QByteArray("a.bin") << true << none
                            << none;
        QTest::newRow("--read-only after the file") << QByteArrayList {"a.bin", "--read-only"}
                                                    << QByteArray("a.bin") << true << none << none;
        QTest::newRow("-r without a file")
            << QByteArrayList {"-r"} << QByteArray() << true << none << none;
        QTest::newRow("-r after -- is a name")
            << QByteArrayList {"--", "-r"} << QByteArray("-r") << false << none << none;
        QTest::newRow("--read-only after -- is a second name")
            << QByteArrayList {"a.bin", "--", "--read-only"} << QByteArray() << false << none
            << QStringLiteral("a second file '--read-only'");
        // A switch given a value is reported as unknown, under its name without the value, and
        // does not turn reading only on.
        QTest::newRow("--read-only takes no value")
            << QByteArrayList {"--read-only=yes", "a.bin"} << QByteArray() << false << none
            << QStringLiteral("unknown option 'read-only'");
        QTest::newRow("--offset=ADDRESS")
            << QByteArrayList {"--offset=712345678", "a.bin"} << QByteArray("a.bin") << false
            << QStringLiteral("712345678") << none;
        QTest::newRow("--offset ADDRESS, after the file")
            << QByteArrayList {"a.bin", "--offset", "0x1F40"} << QByteArray("a.bin") << false
            << QStringLiteral("0x1F40") << none;
        // The address is kept as typed, blanks and case included, and is not turned into a number
        // here. This one means the same as 0x1F40 in the row above, 8000 in decimal.
        QTest::newRow("an h after it, any case, blanks around it, as given")
            << QByteArrayList {"--offset", " 1f40H ", "a.bin"} << QByteArray("a.bin") << false
            << QStringLiteral(" 1f40H ") << none;
        // 7FFFFFFFFFFFFFFF is 2^63 - 1, the largest signed 64-bit number. The row "past the
        // largest file" is one more, 2^63. Read as decimal, its digits would be far below the
        // limit, so that row also shows that bare digits are hexadecimal.
        QTest::newRow("the largest address")
            << QByteArrayList {"--offset=7FFFFFFFFFFFFFFF", "a.bin"} << QByteArray("a.bin") << false
            << QStringLiteral("7FFFFFFFFFFFFFFF") << none;
        // An earlier --offset is dropped without being judged: "zz" alone is a fault, as a row
        // below shows, but here 10 replaces it. The address can therefore be checked only after
        // the last --offset is known.
        QTest::newRow("the last --offset counts")
            << QByteArrayList {"--offset=zz", "--offset=10", "a.bin"} << QByteArray("a.bin")
            << false << QStringLiteral("10") << none;
        QTest::newRow("both options")
            << QByteArrayList {"-r", "--offset=10", "--", "-a.bin"} << QByteArray("-a.bin") << true
            << QStringLiteral("10") << none;
        QTest::newRow("--offset after -- is a name")
            << QByteArrayList {"--", "--offset=10"} << QByteArray("--offset=10") << false << none
            << none;
        // The -r is used up as the address, so it is judged as one and fails instead of turning
        // reading only on.
        QTest::newRow("--offset takes the next argument whatever it is")
            << QByteArrayList {"--offset", "-r", "a.bin"} << QByteArray() << false << none
            << QStringLiteral("no address '-r'");
        QTest::newRow("no hexadecimal digits")
            << QByteArrayList {"--offset=zz", "a.bin"} << QByteArray() << false << none
            << QStringLiteral("no address 'zz'");
        QTest::newRow("both 0x and h") << QByteArrayList {"--offset=0x10h", "a.bin"} << QByteArray()
                                       << false << none << QStringLiteral("no address '0x10h'");
        QTest::newRow("an empty address") << QByteArrayList {"--offset=", "a.bin"} << QByteArray()
                                          << false << none << QStringLiteral("no address ''");
        QTest::newRow("past the largest file")
            << QByteArrayList {"--offset=8000000000000000", "a.bin"} << QByteArray() << false
            << none << QStringLiteral("an address past the largest file '8000000000000000'");
        QTest::newRow("an address shown as names are")
            << QByteArrayList {"--offset=1\n2", "a.bin"} << QByteArray() << false << none
            << QStringLiteral("no address '1<U+000A>2'");
        // This differs from "--offset=", which does give an address, though an empty one, and is
        // reported as no address ''.
        QTest::newRow("--offset at the end")
            << QByteArrayList {"a.bin", "--offset"} << QByteArray() << false << none
            << QStringLiteral("--offset without its ADDRESS");
        // -r alone is allowed without a file, so the fault here comes from --offset.
        QTest::newRow("--offset without a file")
            << QByteArrayList {"-r", "--offset=10"} << QByteArray() << false << none
            << QStringLiteral("--offset without a FILE");
    }

    void readOnlyAndOffset()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, fileName);
        QFETCH(bool, readOnly);
        QFETCH(QString, address);
        QFETCH(QString, fault);
        const CommandLine line
            = tesmira::readCommandLine(natives(QByteArrayList {"/usr/bin/tesmira"} + arguments));
        // A row with a fault ends here. Its fileName, readOnly and address values are fillers that
        // nothing compares, so they say nothing about what a faulty result holds.
        if (!fault.isEmpty()) {
            QCOMPARE(line.kind, CommandLine::Kind::Usage);
            QCOMPARE(line.text, QStringLiteral("tesmira: %1; ").arg(fault) + usage);
            QCOMPARE(line.exitCode(), 2);
            return;
        }
        QCOMPARE(line.kind, CommandLine::Kind::Window);
        QVERIFY(line.fileName == native(fileName));
        QCOMPARE(line.readOnly, readOnly);
        QCOMPARE(line.address, address);
        // None of the program's own options may reach Qt: in each of these rows just the program's
        // path is left.
        QVERIFY(line.qtArguments == natives({"/usr/bin/tesmira"}));
    }

    // The name in the texts is the one the program was started as.
    void texts_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QString>("expected");
        // The tests above start the program as tesmira; this name, hexed, shows that the texts
        // take it from the first argument, less its folders. The usage and help patterns have no
        // end anchor and check just how the text begins.
        QTest::newRow("version") << QByteArray("--version") << "^hexed \\d+\\.\\d+\\.\\d+\n$";
        QTest::newRow("usage") << QByteArray("--bogus")
                               << "^hexed: unknown option 'bogus'; usage: hexed ";
        QTest::newRow("help") << QByteArray("--help")
                              << "^Usage: hexed \\[options\\] \\[\\[--\\] FILE\\]\n";
    }

    void texts()
    {
        QFETCH(QByteArray, option);
        QFETCH(QString, expected);
        const CommandLine line = tesmira::readCommandLine(natives({"/opt/bin/hexed", option}));
        QVERIFY2(QRegularExpression(expected).match(line.text).hasMatch(), qPrintable(line.text));
    }

    void platformOption_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::newRow("none") << QByteArrayList {"a.bin"} << QString();
        QTest::newRow("-platform")
            << QByteArrayList {"-platform", "offscreen", "a.bin"} << QStringLiteral("offscreen");
        QTest::newRow("--platform")
            << QByteArrayList {"a.bin", "--platform", "xcb"} << QStringLiteral("xcb");
        QTest::newRow("without its value") << QByteArrayList {"-platform"} << QString();
        // These are two file names, and so a usage fault, but the result can still be asked for
        // its platform: -platform was not taken as Qt's option, and the answer is empty.
        QTest::newRow("a file after --") << QByteArrayList {"--", "-platform", "x"} << QString();
    }

    void platformOption()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, platform);
        const CommandLine line
            = tesmira::readCommandLine(natives(QByteArrayList {"tesmira"} + arguments));
        // The platform is looked up in what the parser set aside for Qt, not in the raw arguments,
        // so a file named -platform is not mistaken for the option.
        QCOMPARE(tesmira::platformOption(line.qtArguments), platform);
    }

    // The program started with a command line that only prints: what it prints where, and its
    // exit code, all before Qt starts, so that none of it needs a display.
    void programPrints_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        const QString name = thisProgram();
        // The usage fault is the last line; Qt may warn before it (no XDG_RUNTIME_DIR, say).
        const QString usageFault = QStringLiteral("(^|\n)%1: %2; usage: %1 \\[-h \\| --help\\] "
                                                  "\\[-v \\| --version\\] \\[-r \\| "
                                                  "--read-only\\] \\[--offset=ADDRESS\\] "
                                                  "\\[\\[--\\] FILE\\]\n$");
        const QString version = QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+\n$").arg(name);
        // Each "(.*\n)*" skips whole lines, so the four options must be listed in this order with
        // other lines allowed between them. A dot does not match a line break here, which keeps
        // each option's pattern on one line. More may follow the last.
        const QString help = QStringLiteral("^Usage: %1 \\[options\\] \\[\\[--\\] FILE\\]\n"
                                            "(.*\n)*.*-h, --help.*\n(.*\n)*.*-v, --version.*\n"
                                            "(.*\n)*.*-r, --read-only.*\n"
                                            "(.*\n)*.*--offset=ADDRESS.*\n")
                                 .arg(name);
        const QStringList keep {};
        // The "^$" wants the other stream empty, so a warning from Qt fails this row, while the
        // usage rows allow one before their fault.
        QTest::newRow("--version") << QStringList {"--version"} << keep << 0 << version << "^$";
        QTest::newRow("--help") << QStringList {"--help"} << keep << 0 << help << "^$";
        // The fault is put into the pattern as it is, so characters special to regular expressions
        // keep their meaning there: the dot in b.bin below matches any character, and a bracket
        // would need a backslash.
        QTest::newRow("unknown option")
            << QStringList {"--bogus"} << keep << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("unknown option 'bogus'"));
        QTest::newRow("a second file")
            << QStringList {"a.bin", "b.bin"} << keep << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("a second file 'b.bin'"));
#ifndef Q_OS_WIN
        // QT_QPA_PLATFORM goes too: were it set to offscreen, Qt could start without a display,
        // and these rows would pass even if the program started Qt before printing.
        const QStringList noDisplay {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
        QTest::newRow("--version without a display")
            << QStringList {"--version"} << noDisplay << 0 << version << "^$";
        // xcb needs an X display, so with none set a Qt application made with this option would
        // abort. Exit code 0 with the help printed shows that none was made.
        QTest::newRow("--help without a display")
            << QStringList {"-platform", "xcb", "--help"} << noDisplay << 0 << help << "^$";
        QTest::newRow("Qt's -platform beside an unknown option")
            << QStringList {"-platform", "xcb", "--bogus"} << noDisplay << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("unknown option 'bogus'"));
        QTest::newRow("an unknown option without a display")
            << QStringList {"-x"} << noDisplay << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("unknown option 'x'"));
        QTest::newRow("a second file without a display")
            << QStringList {"a.bin", "--", "b.bin"} << noDisplay << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("a second file 'b.bin'"));
        // Eight hexadecimal digits come before the g, but the address is refused whole and not
        // read up to the first wrong character.
        QTest::newRow("no address without a display")
            << QStringList {"-r", "--offset", "12345678g", "a.bin"} << noDisplay << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("no address '12345678g'"));
        QTest::newRow("--offset without a file, without a display")
            << QStringList {"--offset=10"} << noDisplay << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("--offset without a FILE"));
#endif
    }

    void programPrints()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, unset);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        // The program itself, as main() runs it, in this test program started again.
        const testing::ChildRun run = testing::runChildJob(runProgramJob, arguments, unset);
        const QString printed = QString::fromUtf8(run.output);
        const QString printedAsErrors = QString::fromUtf8(run.errors);
        // What was printed is checked before how the child ended, so that a failure shows the
        // child's own words first.
        QVERIFY2(QRegularExpression(output).match(printed).hasMatch(), qPrintable(printed));
        QVERIFY2(QRegularExpression(errors).match(printedAsErrors).hasMatch(),
                 qPrintable(printedAsErrors));
        // A child that did not end by itself has no exit code worth comparing, so this comes
        // before the comparison.
        QVERIFY2(run.exited, run.described().constData());
        QCOMPARE(run.exitCode, exitCode);
    }
};

// This program has two roles: run plainly it is the test, and started by programPrints() it is the
// program under test. The job is looked for before the application object is made, because a
// process can have just one and the program's start-up must run with none there yet. Both sides
// use runProgramJob, so the names cannot drift apart.
int main(int argc, char *argv[])
{
    testing::runChildJobIfAsked(argc, argv, {{runProgramJob, tesmira::runApplication}});
    // No window is made in this process, so the core application is enough and the tests need no
    // display.
    QCoreApplication application(argc, argv);
    TestCommandLine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_command_line.moc"
