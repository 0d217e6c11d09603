#pragma once

namespace tesmira {

// Sets how Qt talks to the window system; done before the application object exists.
//
// On X11, Qt takes each window's pixel memory from the X server as a shared-memory segment
// (MIT-SHM) handed over as a file descriptor whenever a window is shown or grows. In a process
// that has run out of descriptors the kernel drops that descriptor, the X connection breaks and
// Qt waits for the memory for ever: the error box reporting "Too many open files" would freeze
// the program for good. The pixels therefore travel through the X connection itself, which needs
// no descriptor; on a local server a small repaint costs a fifth of a millisecond more.
void prepareWindowSystem();

} // namespace tesmira
