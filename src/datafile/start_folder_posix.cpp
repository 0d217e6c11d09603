#include "datafile/start_folder.hpp"
#include "datafile/start_folder_for_tests.hpp"

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace tesmira {

namespace {

struct StartFolder
{
    int descriptor = -1;
    // Empty when the system could not name the folder.
    std::string path;
};

StartFolder takeWorkingFolder() noexcept
{
    StartFolder folder;
    // O_PATH needs no permission on the folder itself, and holds it even once it is deleted.
    folder.descriptor = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    // glibc names folders deeper than PATH_MAX too; a deleted folder, or one outside the
    // process's root, has no name.
    const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (path && path.get()[0] == '/')
        folder.path = path.get();
    return folder;
}

StartFolder &startFolderTaken() noexcept
{
    static StartFolder folder = takeWorkingFolder();
    return folder;
}

} // namespace

void keepStartFolder() noexcept
{
    static_cast<void>(startFolderTaken());
}

void takeStartFolderAgain() noexcept
{
    StartFolder &folder = startFolderTaken();
    if (folder.descriptor != -1)
        ::close(folder.descriptor);
    folder = takeWorkingFolder();
}

int startFolder() noexcept
{
    return startFolderTaken().descriptor;
}

NativeFileName fromStartFolder(const NativeFileName &name)
{
    return name;
}

NativeFileName wholeName(const NativeFileName &name)
{
    const std::string &folder = startFolderTaken().path;
    if (name.starts_with('/') || folder.empty())
        return name;
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

} // namespace tesmira
