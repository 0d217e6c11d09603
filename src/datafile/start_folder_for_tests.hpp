#pragma once

// What only the tests of relative names use.

namespace tesmira {

// Takes the working folder as the start folder again, in place of the one taken before.
void takeStartFolderAgain() noexcept;

} // namespace tesmira
