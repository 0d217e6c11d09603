#pragma once

#include <cstdint>

namespace tesmira {

// The Windows error number for an errno value that a file operation left (see the table in
// errno_codes_posix.cpp); ENOENT is given as FileNotFound here, Open tells a missing folder apart
// itself.
[[nodiscard]] std::int32_t windowsErrorFromErrno(int errnoValue) noexcept;

} // namespace tesmira
