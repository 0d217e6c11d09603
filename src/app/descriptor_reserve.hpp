#pragma once

namespace tesmira {

// On Wayland a window's pixels always travel through shared memory: Qt makes a memory file for
// each new window buffer and hands its descriptor to the compositor. With no descriptor free
// (the Open failing with "Too many open files") Qt 6.4 does not stop there but paints into the
// buffer it could not make, and the program dies showing the error box. So the program keeps a
// few descriptors in reserve on Wayland and gives them back while an error box is shown
// (SpareDescriptors), taking them again afterwards.

// Starts holding the reserve of descriptors (on Wayland, from adaptToWindowSystem); where too few
// are free it holds what there is and takes the rest later.
void keepDescriptorReserve() noexcept;

// While it lives, the descriptors held in reserve for the windows are free for Qt to use: made
// around the error box. Does nothing where no reserve is held (X11, Windows).
class SpareDescriptors
{
public:
    SpareDescriptors() noexcept;
    ~SpareDescriptors();
    SpareDescriptors(const SpareDescriptors &) = delete;
    SpareDescriptors &operator=(const SpareDescriptors &) = delete;
};

} // namespace tesmira
