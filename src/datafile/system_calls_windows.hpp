#pragma once

namespace tesmira {

// The Win32 calls of the file layer that tests replace, to make them fail where no file on a
// test machine gives an honest way to; the program always uses the real ones. The flush alone:
// the other calls' failures come from real files.
struct SystemCalls
{
    // FlushFileBuffers: true when it succeeded; otherwise GetLastError() says why.
    bool (*flushFileBuffers)(void *handle) = nullptr;

    // The calls of the running system.
    [[nodiscard]] static SystemCalls win32() noexcept;
};

} // namespace tesmira
