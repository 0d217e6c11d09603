// Prints what Wine knows of a top-level window and its X server does not show: the window that
// has the keyboard (with no argument, the foreground window) or the window with the caption
// CAPTION, as its state ("shown" or "hidden", then "maximised", "minimised" or "normal") and its
// class name on one line and its caption on the next, in UTF-8; "none" when there is no such
// window. Used by the end-to-end test under Wine.
//   window_state [CAPTION]

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>
#include <cstdio>

namespace {

// `text` in UTF-8.
std::array<char, 1024> utf8(const wchar_t *text)
{
    std::array<char, 1024> converted {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(),
                          static_cast<int>(converted.size()), nullptr, nullptr);
    return converted;
}

const char *placement(HWND window)
{
    if (::IsZoomed(window))
        return "maximised";
    return ::IsIconic(window) ? "minimised" : "normal";
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    const HWND window = argc > 1 ? ::FindWindowW(nullptr, argv[1]) : ::GetForegroundWindow();
    if (!window) {
        std::puts("none");
        return 0;
    }
    std::array<wchar_t, 256> className {};
    std::array<wchar_t, 256> caption {};
    ::GetClassNameW(window, className.data(), static_cast<int>(className.size()));
    ::GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()));
    std::printf("%s %s %s\n%s\n", ::IsWindowVisible(window) ? "shown" : "hidden", placement(window),
                utf8(className.data()).data(), utf8(caption.data()).data());
    return 0;
}
