#include "app/window_system.hpp"

// Windows hands no descriptors to its window system: no reserve is held there.

namespace tesmira {

void keepDescriptorReserve() noexcept { }

int reservedDescriptors() noexcept
{
    return 0;
}

SpareDescriptors::SpareDescriptors() noexcept = default;

SpareDescriptors::~SpareDescriptors() = default;

} // namespace tesmira
