#pragma once

namespace tesmira {

// Keeps the process from loading a DLL named without a folder from anywhere but the program's
// own folder and the system's: not from the working folder (where an opened file may lie beside
// a planted DLL) nor from the folders on PATH. Called first thing in main, before anything loads
// a DLL by name; nothing to do on Linux.
void restrictDllSearch() noexcept;

} // namespace tesmira
