#pragma once

// What another program does to the name of an open file while the program has it open, for the
// tests of the check before each write (Linux).

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace testing {

// What another program does to the name of the open file dir/data.bin.
enum class NameChange {
    None,
    RenamedAway, // to dir/data.bin~
    Replaced, // renamed away, a new file under its name
    FolderRenamed, // dir renamed to moved
    UnlinkedWithHardLinkKept, // at dir/other.bin
    SymbolicLinkRetargeted, // dir/link.bin, which led to it, turned to a new file dir/new.bin
};

// Does `change` in `folder` as another program would; a new file (Replaced,
// SymbolicLinkRetargeted) holds `newBytes`. Stops the test program when the system refuses.
inline void changeName(NameChange change, const QString &folder, const QByteArray &newBytes)
{
    const auto name = [&folder](const char *path) {
        return QFile::encodeName(folder + u'/' + QLatin1StringView(path));
    };
    const auto check = [](int result, const char *call) {
        if (result != 0)
            qFatal("%s: %s", call, std::strerror(errno));
    };
    const auto create = [&name](const char *path, const QByteArray &bytes) {
        QFile file(QFile::decodeName(name(path)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot create %s", path);
    };
    switch (change) {
    case NameChange::None:
        break;
    case NameChange::RenamedAway:
        check(std::rename(name("dir/data.bin"), name("dir/data.bin~")), "rename");
        break;
    case NameChange::Replaced:
        check(std::rename(name("dir/data.bin"), name("dir/data.bin~")), "rename");
        create("dir/data.bin", newBytes);
        break;
    case NameChange::FolderRenamed:
        check(std::rename(name("dir"), name("moved")), "rename");
        break;
    case NameChange::UnlinkedWithHardLinkKept:
        check(::link(name("dir/data.bin"), name("dir/other.bin")), "link");
        check(::unlink(name("dir/data.bin")), "unlink");
        break;
    case NameChange::SymbolicLinkRetargeted:
        create("dir/new.bin", newBytes);
        check(::unlink(name("dir/link.bin")), "unlink");
        check(::symlink("new.bin", name("dir/link.bin")), "symlink");
        break;
    }
}

} // namespace testing

Q_DECLARE_METATYPE(testing::NameChange)
