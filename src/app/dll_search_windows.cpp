#include "app/dll_search.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace tesmira {

void restrictDllSearch() noexcept
{
    // The default directories are the program's folder, System32 and the folders added with
    // AddDllDirectory (none). The DLLs the program imports were loaded before main from the
    // program's folder; Qt loads its plugins by their full path, and the system DLLs that Qt
    // loads by name live in System32. The call cannot fail on Windows 10, the oldest system the
    // manifest names; were it to fail, the search would stay as it was and the program still
    // work.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

} // namespace tesmira
