/*
 * Maps each requested start state to the matching QWidget show call, so the window's first showing
 * already has it.
 */
#include "app/start_state.hpp"

#include <QWidget>

namespace tesmira {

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
