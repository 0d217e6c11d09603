#pragma once

// The program as if started in another working folder, for the tests of relative names (Linux).

#include "datafile/start_folder_for_tests.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace testing {

// While it lives, the start folder is `folder`, taken as start-up takes it, and the working
// folder is `workingFolder`, where something that the program ran may have moved it since. With
// `deletedFirst` the folder is deleted before it is taken, as a shell's working folder may be.
// Afterwards both are this process's own again.
class StartedIn
{
public:
    StartedIn(const QString &folder, const QString &workingFolder, bool deletedFirst = false)
        : m_own(QDir::currentPath())
    {
        changeTo(folder);
        if (deletedFirst && ::rmdir(QFile::encodeName(folder).constData()) != 0)
            qFatal("rmdir %s: %s", qPrintable(folder), std::strerror(errno));
        tesmira::takeStartFolderAgain();
        changeTo(workingFolder);
    }

    ~StartedIn()
    {
        changeTo(m_own);
        tesmira::takeStartFolderAgain();
    }

    StartedIn(const StartedIn &) = delete;
    StartedIn &operator=(const StartedIn &) = delete;

private:
    static void changeTo(const QString &folder)
    {
        if (::chdir(QFile::encodeName(folder).constData()) != 0)
            qFatal("chdir %s: %s", qPrintable(folder), std::strerror(errno));
    }

    QString m_own;
};

} // namespace testing
