// The command line: what it asks for, and the program started with it printing the help, the
// version or a usage fault, with Qt's own options taken out first.

#include "app/application.hpp"
#include "app/command_line.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>

using tesmira::CommandLine;

// The Kind column of readCommandLine_data() is stored in a QVariant, so Kind must be a registered
// meta type. The macro has to stand outside any namespace and ahead of the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(CommandLine::Kind)

namespace {

// The variable that has this test program run the program's start-up with its arguments.
constexpr const char *runProgramVariable = "TESMIRA_TEST_RUN_PROGRAM";

#ifdef Q_OS_WIN
// Handed to readCommandLine() in place of the process's own directory, so the expected paths don't
// depend on where the test is started. Windows needs the drive letter, since a path without one is
// not absolute there.
const QString workingDirectory = QStringLiteral("C:/work/dir");
#else
const QString workingDirectory = QStringLiteral("/work/dir");
#endif

// A path under the root of the test's working directory, as the open dialog spells it.
QString underRoot(const QString &path)
{
#ifdef Q_OS_WIN
    // "/data/a.bin" becomes "C:\data\a.bin". The drive has to be the one in workingDirectory, as
    // the rows for relative names build their expected path here too.
    return QDir::toNativeSeparators(QStringLiteral("C:") + path);
#else
    return path;
#endif
}

const QString usage = QStringLiteral("usage: tesmira [-h | --help] [-v | --version] [[--] FILE]\n");

// What a run of the program printed and how it ended.
struct Run
{
    // Stays -1 unless the process ends normally, so a run that hung or crashed can't match the 0
    // or 2 that the rows expect.
    int exitCode = -1;
    QString output;
    QString errors;
};

// This test program started again to run the program's start-up with `arguments`, in an
// environment where the variables of `unset` are removed; waits for it to end.
Run runProgram(const QStringList &arguments, const QStringList &unset = {})
{
    // The child gets a copy of the whole environment, so it still finds its libraries and
    // settings; only the copy is changed, and this process keeps its own variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // main() looks only at whether the variable exists, not at its value. Without it the child
    // would run these tests again and start children of its own.
    environment.insert(QString::fromLatin1(runProgramVariable), QStringLiteral("1"));
    for (const QString &name : unset)
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    Run run;
    // False after 60 seconds, and also when the program could not be started. The second wait,
    // after the kill, lets the process end before QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.errors = QStringLiteral("did not end: ") + process.errorString();
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into
    // -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The name this test program runs the start-up as: its file name without ".exe".
QString thisProgram()
{
    // Only the part after the last dot is cut: "tst_command_line.exe" gives "tst_command_line".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

// Qt Test calls each "_data" slot first and then the slot of the same name once per row.
// readCommandLine(), texts() and platformOption() call the functions directly in this process;
// programPrints() starts a child process for each row and checks its two output streams and its
// exit code.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // What each command line asks for; a file is named by its whole path.
    void readCommandLine_data()
    {
        // The column names and types must match the QFETCH lines of readCommandLine() exactly, or
        // the fetch fails when the test runs.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Kind>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("text");
        using Kind = CommandLine::Kind;
        const QString none {};
        QTest::newRow("nothing") << QStringList {} << Kind::Window << none << none;
        QTest::newRow("absolute") << QStringList {underRoot("/data/a.bin")} << Kind::Window
                                  << underRoot("/data/a.bin") << none;
        QTest::newRow("relative") << QStringList {"a.bin"} << Kind::Window
                                  << underRoot("/work/dir/a.bin") << none;
        QTest::newRow("relative in a folder") << QStringList {"sub/a.bin"} << Kind::Window
                                              << underRoot("/work/dir/sub/a.bin") << none;
        // Worked through from /work/dir: "." changes nothing, ".." goes up to /work, then "other"
        // and "a.bin" follow, which gives /work/other/a.bin.
        QTest::newRow("dot and dot-dot") << QStringList {"./../other/./a.bin"} << Kind::Window
                                         << underRoot("/work/other/a.bin") << none;
        QTest::newRow("named like an option, after --")
            << QStringList {"--", "-x.bin"} << Kind::Window << underRoot("/work/dir/-x.bin")
            << none;
        QTest::newRow("--help after --") << QStringList {"--", "--help"} << Kind::Window
                                         << underRoot("/work/dir/--help") << none;
        QTest::newRow("a lone dash is a name")
            << QStringList {"-"} << Kind::Window << underRoot("/work/dir/-") << none;
#ifdef Q_OS_WIN
        // Windows only, because elsewhere a backslash is an ordinary character of a file name.
        QTest::newRow("backslashes") << QStringList {"D:\\data\\a.bin"} << Kind::Window
                                     << QStringLiteral("D:\\data\\a.bin") << none;
        QTest::newRow("relative with backslashes")
            << QStringList {"sub\\a.bin"} << Kind::Window
            << QStringLiteral("C:\\work\\dir\\sub\\a.bin") << none;
#endif
        // Just the first line of the help. The check is for the beginning of the text, so the
        // option list below it can change without touching these rows.
        const QString help = QStringLiteral("Usage: tesmira [options] [[--] FILE]\n");
        QTest::newRow("--help") << QStringList {"--help"} << Kind::Help << none << help;
        QTest::newRow("-h") << QStringList {"-h"} << Kind::Help << none << help;
        // Help wins wherever it stands, and the file name already read is not reported.
        QTest::newRow("help after a file")
            << QStringList {"a.bin", "--help"} << Kind::Help << none << help;
        QTest::newRow("help before the version")
            << QStringList {"--version", "--help"} << Kind::Help << none << help;
        // Without --help, "-platform" would be an unknown option here; a request for help outranks
        // the fault.
        QTest::newRow("help beside options it does not know")
            << QStringList {"-platform", "offscreen", "--help"} << Kind::Help << none << help;
        const QString version = QStringLiteral("tesmira ");
        QTest::newRow("--version") << QStringList {"--version"} << Kind::Version << none << version;
        QTest::newRow("-v") << QStringList {"-v"} << Kind::Version << none << version;
        QTest::newRow("unknown long option")
            << QStringList {"--bogus"} << Kind::Usage << none
            << QStringLiteral("tesmira: unknown option 'bogus'; ") + usage;
        QTest::newRow("unknown short option")
            << QStringList {"a.bin", "-x"} << Kind::Usage << none
            << QStringLiteral("tesmira: unknown option 'x'; ") + usage;
        // Were the word split into single letters, the message would name 'r', and the "v" inside
        // it could pass for a request for the version.
        QTest::newRow("a single-dash word is one option")
            << QStringList {"-reverse"} << Kind::Usage << none
            << QStringLiteral("tesmira: unknown option 'reverse'; ") + usage;
        // The message names the second file, and fileName is left empty although "a.bin" came
        // first.
        QTest::newRow("a second file")
            << QStringList {"a.bin", "b.bin"} << Kind::Usage << none
            << QStringLiteral("tesmira: a second file 'b.bin'; ") + usage;
        QTest::newRow("an empty name") << QStringList {""} << Kind::Usage << none
                                       << QStringLiteral("tesmira: an empty file name; ") + usage;
    }

    void readCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Kind, kind);
        QFETCH(QString, fileName);
        QFETCH(QString, text);
        // The first element stands where argv[0] does. The texts take the program's name from it
        // without the folder, so "/usr/bin/tesmira" gives "tesmira".
        const CommandLine line = tesmira::readCommandLine(
            QStringList {QStringLiteral("/usr/bin/tesmira")} + arguments, workingDirectory);
        QCOMPARE(line.kind, kind);
        QCOMPARE(line.fileName, fileName);
        // A usage fault is compared whole, down to its line end; help and version are compared by
        // their beginning.
        if (kind == CommandLine::Kind::Usage)
            QCOMPARE(line.text, text);
        else
            QVERIFY2(line.text.startsWith(text), qPrintable(line.text));
        QCOMPARE(line.exitCode(), kind == CommandLine::Kind::Usage ? 2 : 0);
    }

    // The name in the texts is the one the program was started as.
    void texts_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << "--version"
                                 << "^hexed \\d+\\.\\d+\\.\\d+\n$";
        QTest::newRow("usage") << "--bogus"
                               << "^hexed: unknown option 'bogus'; usage: hexed ";
        QTest::newRow("help") << "--help"
                              << "^Usage: hexed \\[options\\] \\[\\[--\\] FILE\\]\n";
    }

    void texts()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        // The working directory can be left empty, as these rows give an option and no file name
        // to resolve.
        const CommandLine line
            = tesmira::readCommandLine({QStringLiteral("/opt/bin/hexed"), option}, {});
        QVERIFY2(QRegularExpression(expected).match(line.text).hasMatch(), qPrintable(line.text));
    }

    // The value is the argument that follows the option, in either spelling and also after a file
    // name. The search ends at "--", past which "-platform" is a file name.
    void platformOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::newRow("none") << QStringList {"a.bin"} << QString();
        QTest::newRow("-platform")
            << QStringList {"-platform", "offscreen", "a.bin"} << QStringLiteral("offscreen");
        QTest::newRow("--platform")
            << QStringList {"a.bin", "--platform", "xcb"} << QStringLiteral("xcb");
        QTest::newRow("without its value") << QStringList {"-platform"} << QString();
        QTest::newRow("a file after --") << QStringList {"--", "-platform", "x"} << QString();
    }

    void platformOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QCOMPARE(tesmira::platformOption(QStringList {QStringLiteral("tesmira")} + arguments),
                 platform);
    }

    // The program started with a command line that only prints: what it prints where, and its
    // exit code. Qt's own options are taken out before the program reads the rest: "-platform
    // offscreen" reaches Qt, which then needs no display, and the program names the option that
    // is left.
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
                                                  "\\[-v \\| --version\\] \\[\\[--\\] FILE\\]\n$");
        const QString version = QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+\n$").arg(name);
        // A dot doesn't match a line end, so "(.*\n)*" skips whole lines: other options may stand
        // around these two, but -h has to come before -v.
        const QString help = QStringLiteral("^Usage: %1 \\[options\\] \\[\\[--\\] FILE\\]\n"
                                            "(.*\n)*.*-h, --help.*\n(.*\n)*.*-v, --version.*\n")
                                 .arg(name);
        const QStringList keep {};
        // "^$" demands an empty stream, so even a warning from Qt on standard error fails this
        // row.
        QTest::newRow("--version") << QStringList {"--version"} << keep << 0 << version << "^$";
        QTest::newRow("--help") << QStringList {"--help"} << keep << 0 << help << "^$";
        // arg() with two strings fills both places in one pass, and the name goes in twice, before
        // the fault and after "usage:".
        QTest::newRow("unknown option")
            << QStringList {"--bogus"} << keep << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("unknown option 'bogus'"));
        QTest::newRow("a second file")
            << QStringList {"a.bin", "b.bin"} << keep << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("a second file 'b.bin'"));
#ifndef Q_OS_WIN
        // With these removed, Qt is given neither a platform nor a display to connect to, so a row
        // passes only if the program prints without needing one.
        const QStringList noDisplay {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
        QTest::newRow("--version without a display")
            << QStringList {"--version"} << noDisplay << 0 << version << "^$";
        // The xcb platform can't start without a display, so the help has to be printed before Qt
        // tries to load it.
        QTest::newRow("--help without a display")
            << QStringList {"-platform", "xcb", "--help"} << noDisplay << 0 << help << "^$";
        QTest::newRow("Qt's -platform taken out first")
            << QStringList {"-platform", "offscreen", "--bogus"} << noDisplay << 2 << "^$"
            << usageFault.arg(name, QStringLiteral("unknown option 'bogus'"));
#endif
    }

    void programPrints()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, unset);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        const Run run = runProgram(arguments, unset);
        // The texts are checked before the exit code, so a failing row shows what the child
        // printed and not just a number.
        QVERIFY2(QRegularExpression(output).match(run.output).hasMatch(), qPrintable(run.output));
        QVERIFY2(QRegularExpression(errors).match(run.errors).hasMatch(), qPrintable(run.errors));
        QCOMPARE(run.exitCode, exitCode);
    }
};

int main(int argc, char *argv[])
{
    // Started again by programPrints(): the program itself, as main() runs it.
    if (std::getenv(runProgramVariable) != nullptr)
        return tesmira::runApplication(argc, argv);
    // A QCoreApplication is enough, so the test itself needs no display. It must exist before the
    // tests run, because runProgram() and thisProgram() ask it for the path of this executable.
    QCoreApplication application(argc, argv);
    TestCommandLine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_command_line.moc"
