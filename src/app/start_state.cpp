#include "app/start_state.hpp"

#include <QWidget>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace tesmira {

StartState launcherStartState()
{
#ifdef _WIN32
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
#else
    return StartState::Normal;
#endif
}

void showAsLaunched(QWidget &window, StartState state)
{
    switch (state) {
    case StartState::Maximised:
        window.showMaximized();
        break;
    case StartState::Minimised:
        window.showMinimized();
        break;
    case StartState::Normal:
        window.show();
        break;
    }
}

} // namespace tesmira
