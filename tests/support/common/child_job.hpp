#pragma once

// A test program run again by itself to do one job in a process of its own: a child that lowers
// its own limits or is to be ended by a signal. The job runs from the test's initMain(), before
// Qt starts any thread, so it may use whatever it likes; the parent only spawns it, since after a
// plain fork a child of a process with threads may call nothing that takes a lock or allocates.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration to the program; glibc's has one only with _GNU_SOURCE.
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace testing {

// The variable that names the job a test program is started for in place of its tests.
inline constexpr const char *childJobVariable = "TESMIRA_TEST_CHILD_JOB";

// A job: given the arguments after the program's name, returns the exit code.
using ChildJob = std::function<int(const std::vector<std::string> &arguments)>;

// Called from initMain(): when this process was started for one of `jobs`, does it and ends the
// process with its exit code, skipping every exit handler; otherwise returns.
inline void runChildJobIfAsked(int argc, char **argv, const std::map<std::string, ChildJob> &jobs)
{
    const char *name = std::getenv(childJobVariable);
    if (name == nullptr)
        return;
    const auto job = jobs.find(name);
    if (job == jobs.end())
        ::_exit(127);
    ::_exit(job->second(std::vector<std::string>(argv + 1, argv + argc)));
}

// Starts this test program again for the job `name` with `arguments`, with SIGXFSZ at its default
// action as a shell leaves it, and waits for it. Returns its wait status.
inline int runChildJob(const char *name, const std::vector<std::string> &arguments)
{
    const std::string program
        = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    std::vector<std::string> argumentTexts {program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts {std::string(childJobVariable) + '=' + name};
    const std::string ownPrefix = std::string(childJobVariable) + '=';
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, ownPrefix.c_str(), ownPrefix.size()) != 0)
            environmentTexts.emplace_back(*entry);
    }
    const auto pointers = [](std::vector<std::string> &texts) {
        std::vector<char *> result;
        result.reserve(texts.size() + 1);
        // cppcheck-suppress constVariableReference ; execve takes char *, from a non-const string
        for (std::string &text : texts)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char *> argv = pointers(argumentTexts);
    std::vector<char *> envp = pointers(environmentTexts);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int error
        = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        qFatal("posix_spawn %s: %s", program.c_str(), std::strerror(error));
    int status = 0;
    while (::waitpid(child, &status, 0) == -1) {
        if (errno != EINTR)
            qFatal("waitpid: %s", std::strerror(errno));
    }
    return status;
}

// A wait status in words, for a failure message.
inline QByteArray describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + QByteArray::number(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QByteArray("ended by ") + strsignal(WTERMSIG(status));
    return "status " + QByteArray::number(status);
}

} // namespace testing
