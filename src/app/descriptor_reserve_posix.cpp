#include "app/descriptor_reserve.hpp"

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tesmira {

namespace {

// Enough for an error box's buffers, its title bar, its icon and the pointer's picture.
constexpr std::size_t kReserve = 16;

std::vector<int> g_reserve;
bool g_keepReserve = false;

void takeReserve() noexcept
{
    while (g_reserve.size() < kReserve) {
        const int handle = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (handle == -1)
            return; // the rest when some are free again
        g_reserve.push_back(handle);
    }
}

} // namespace

void keepDescriptorReserve() noexcept
{
    g_reserve.reserve(kReserve);
    g_keepReserve = true;
    takeReserve();
}

SpareDescriptors::SpareDescriptors() noexcept
{
    for (const int handle : g_reserve)
        ::close(handle);
    g_reserve.clear();
}

SpareDescriptors::~SpareDescriptors()
{
    if (g_keepReserve)
        takeReserve();
}

} // namespace tesmira
