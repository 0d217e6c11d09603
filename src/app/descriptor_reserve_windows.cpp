#include "app/descriptor_reserve.hpp"

// Windows hands no descriptors to its window system: no reserve is held there.

namespace tesmira {

void keepDescriptorReserve() noexcept { }

SpareDescriptors::SpareDescriptors() noexcept = default;

SpareDescriptors::~SpareDescriptors() = default;

} // namespace tesmira
