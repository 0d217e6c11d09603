#include "app/start_state.hpp"

namespace tesmira {

// A Linux launcher has no way to ask for a state: the window system places the window itself.
StartState launcherStartState()
{
    return StartState::Normal;
}

} // namespace tesmira
