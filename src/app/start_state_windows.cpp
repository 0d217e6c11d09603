#include "app/start_state.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace tesmira {

StartState launcherStartState()
{
    // Windows would apply the request to the first ShowWindow only when it is a plain one; Qt
    // shows its windows its own way, so the request is read and applied here.
    STARTUPINFOW info {};
    info.cb = sizeof info;
    ::GetStartupInfoW(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW))
        return StartState::Normal;
    switch (info.wShowWindow) {
    case SW_SHOWMAXIMIZED:
        return StartState::Maximised;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return StartState::Minimised;
    default:
        return StartState::Normal;
    }
}

} // namespace tesmira
