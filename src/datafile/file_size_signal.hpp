#pragma once

namespace tesmira {

// Makes a write beyond the process's file-size limit (ulimit -f, RLIMIT_FSIZE) fail with EFBIG
// instead of ending the process with SIGXFSZ, unless the program already handles that signal;
// nothing to do on Windows. Process-wide: done once by the program's start-up, before any file is
// written. Never fails.
void keepFileSizeLimitFromKilling() noexcept;

} // namespace tesmira
