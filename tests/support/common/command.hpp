#pragma once

// A program of the system run by a test (losetup, mkfs.ext4, ...), its output kept.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing {

// Whether a command ended with 0, and what it printed to standard output and error together, or
// why it did not start or end.
struct CommandRun
{
    bool succeeded = false;
    QString output;
};

// Runs `program` with `arguments` and waits for it to end (a minute at most).
inline CommandRun runCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {false, process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromLocal8Bit(process.readAll())};
}

} // namespace testing
