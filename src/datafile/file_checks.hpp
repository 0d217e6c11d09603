#pragma once

#include "datafile/system_calls.hpp"

#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace tesmira {

// What the POSIX file layer checks beyond what the system's own calls refuse. Each check gives
// the code to leave, or 0 when nothing is wrong.

// Open's look at the object the name leads to, before opening it: 1 for a FIFO (it has no
// position, and opening it would release a program waiting to write into it), 21 for a socket,
// 5 for a folder.
[[nodiscard]] std::int32_t unopenableKindCode(const struct stat &status) noexcept;

// Open's look at the object it has opened for writing as `handle`: 5 for a regular file without
// any write bit (read-only, even though root could write it) and for a block device set
// read-only; the system's code when the device cannot be asked.
[[nodiscard]] std::int32_t readOnlyCode(const SystemCalls &calls, int handle,
                                        const struct stat &status) noexcept;

// Before each write: whether `name` (a relative one in the folder of the descriptor `folder`),
// followed through symbolic links as Open followed it, still names the file open as `handle`. 2
// when it names another file or nothing (renamed, replaced, deleted, its folder moved); the
// system's code when a question fails.
[[nodiscard]] std::int32_t boundNameCode(const SystemCalls &calls, int folder,
                                         const std::string &name, int handle) noexcept;

} // namespace tesmira
