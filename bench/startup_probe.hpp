#pragma once

namespace tesmira::bench {

// Makes the program write "shown" on standard output as soon as its first window has been
// exposed and painted, and then quit. Call before the application object is made.
void quitWhenFirstWindowShown();

} // namespace tesmira::bench
