#pragma once

#include "datafile/native_file.hpp"

// The folder the program was started in. A relative file name means a name in that folder for as
// long as the program runs, whatever its working folder is by then: on Linux the file layer
// resolves the name there at each use, through a descriptor of the folder taken at start; on
// Windows the system makes the name whole at start.

namespace tesmira {

// Takes the start folder, unless it is taken already (the file layer's first use of it takes it
// otherwise); start-up calls it before anything else. Never fails: a folder that cannot be taken
// leaves relative names failing to open with the system's reason.
void keepStartFolder() noexcept;

// `name`, given at start, as the file layer is to open it: on Linux the name itself, byte for
// byte; on Windows the whole path the system makes of it in the start folder, a "\\?\" name
// unchanged. On Windows call it at start-up, before anything may change the working folder.
[[nodiscard]] NativeFileName fromStartFolder(const NativeFileName &name);

// The whole path of `name` as the window shows it: on Linux a relative name after the start
// folder's path, as it was given (nothing resolved), or alone where that folder had no path at
// start (deleted, or out of the system's reach); any other name as it is.
[[nodiscard]] NativeFileName wholeName(const NativeFileName &name);

#ifndef _WIN32
// A descriptor of the start folder, for the calls that resolve a name in a folder (openat,
// fstatat); -1 when it could not be taken.
[[nodiscard]] int startFolder() noexcept;
#endif

} // namespace tesmira
