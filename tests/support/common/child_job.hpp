#pragma once

// A test program run again by itself to do one job in a process of its own: a child that lowers
// its own limits, that a signal is to end, or that runs the program's start-up to be seen from
// outside, by its exit code and what it prints. The job runs first thing in main(), before Qt
// starts any thread, so it may use whatever it likes; the parent starts it with QProcess, which
// runs nothing of ours in the child before the program starts but the async-signal-safe call
// that gives SIGXFSZ its default action, as a shell leaves it.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <cstring>
#endif

namespace testing {

// The variable that names the job a test program is started for in place of its tests.
inline constexpr const char *childJobVariable = "TESMIRA_TEST_CHILD_JOB";

// A job: given main()'s arguments, returns the exit code.
using ChildJob = std::function<int(int argc, char **argv)>;

// Called first in main(): when this process was started for one of `jobs`, does it and ends the
// process with its exit code as a return from main() does (127 for a job of no such name);
// otherwise returns.
inline void runChildJobIfAsked(int argc, char **argv, const std::map<std::string, ChildJob> &jobs)
{
    const char *name = std::getenv(childJobVariable);
    if (name == nullptr)
        return;
    const auto job = jobs.find(name);
    std::exit(job == jobs.end() ? 127 : job->second(argc, argv));
}

// How a child ended and what it printed.
struct ChildRun
{
    // It ended with an exit code; otherwise a signal ended it, it crashed or it did not end.
    bool exited = false;
    // Its exit code once it exited; on Linux the signal that ended it otherwise.
    int exitCode = -1;
    QByteArray output;
    // What it printed to standard error, or why it did not start or end.
    QByteArray errors;

    // How it ended and what it printed, for a failure message.
    [[nodiscard]] QByteArray described() const
    {
        QByteArray words;
        if (exited)
            words = "exit code " + QByteArray::number(exitCode);
#ifndef _WIN32
        else if (exitCode > 0)
            words = QByteArray("ended by ") + strsignal(exitCode);
#endif
        else
            words = "no exit code";
        return words + ":\n" + output + errors;
    }
};

// Starts this test program again for the job `name` with `arguments`, in this environment
// without the variables `unset`, with SIGXFSZ at its default action, and waits for it to end (a
// minute at most).
inline ChildRun runChildJob(const char *name, const QStringList &arguments,
                            const QStringList &unset = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childJobVariable), QString::fromLatin1(name));
    for (const QString &variable : unset)
        environment.remove(variable);
    QProcess child;
    child.setProcessEnvironment(environment);
#ifndef _WIN32
    child.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
#endif
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildRun run;
    if (!child.waitForFinished(60000)) {
        run.errors = "did not end: " + child.errorString().toLocal8Bit();
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.exited = child.exitStatus() == QProcess::NormalExit;
    // On Linux QProcess keeps the signal of a child that a signal ended as its exit code.
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    return run;
}

} // namespace testing
