#include "app/dll_search.hpp"

namespace tesmira {

// The dynamic loader takes a library named without a folder from the system's folders and the
// program's RUNPATH alone, never from the working folder.
void restrictDllSearch() noexcept { }

} // namespace tesmira
