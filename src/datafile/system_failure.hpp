#pragma once

#include <cstdint>

namespace tesmira {

// How the file layer's two back ends (data_file_posix.cpp, data_file_windows.cpp) settle the
// pending I/O code after a system call; theirs alone, not part of the file layer's interface.

// The system's error for the call that just failed, as the program numbers errors (Windows'
// numbers): on Linux errno's counterpart, on Windows GetLastError() as it stands. Each back end
// defines it.
[[nodiscard]] std::int32_t lastSystemError() noexcept;

// Makes the system's error for the call that just failed the pending code.
void failWithSystemError() noexcept;

// Settles the pending code after a one-byte transfer: the system's error when the call failed,
// `shortCode` when it transferred nothing.
void settleTransfer(bool succeeded, std::int64_t count, std::int32_t shortCode) noexcept;

} // namespace tesmira
