#include "widgets/track_bar/track_bar_scale.hpp"

#include <algorithm>

namespace tesmira {

namespace {

// Wide enough for a 64-bit value times a pixel count or a step count without overflow.
__extension__ using Wide = __int128;
__extension__ using WideUnsigned = unsigned __int128;

std::int64_t clampToRange(Wide value, std::int64_t min, std::int64_t max) noexcept
{
    if (max < min || value <= min)
        return min;
    if (value >= max)
        return max;
    return static_cast<std::int64_t>(value);
}

// a × b / c rounded to the nearest integer; c > 0 and the result fits the caller's type.
WideUnsigned scaled(WideUnsigned a, WideUnsigned b, WideUnsigned c) noexcept
{
    return (a * b + c / 2) / c;
}

// The distance from `from` up to `to` (to ≥ from) as an unsigned number: exact for any pair.
std::uint64_t distance(std::int64_t from, std::int64_t to) noexcept
{
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}

} // namespace

TrackBarScale::TrackBarScale(std::int64_t min, std::int64_t max, int travel) noexcept
    : m_min(min)
    , m_max(max)
    , m_travel(travel)
    , m_range(max > min ? distance(min, max) : 0)
{ }

std::int64_t TrackBarScale::clamp(std::int64_t value) const noexcept
{
    return clampToRange(value, m_min, m_max);
}

std::int64_t TrackBarScale::stepped(std::int64_t position, std::int64_t size,
                                    int count) const noexcept
{
    return clampToRange(Wide(position) + Wide(size) * count, m_min, m_max);
}

int TrackBarScale::steps() const noexcept
{
    return static_cast<int>(
        std::min<std::uint64_t>(m_range, static_cast<std::uint64_t>(std::max(1, m_travel))));
}

int TrackBarScale::stepOf(std::int64_t position) const noexcept
{
    if (m_range == 0)
        return 0;
    return static_cast<int>(
        scaled(distance(m_min, clamp(position)), static_cast<WideUnsigned>(steps()), m_range));
}

int TrackBarScale::tickInterval(std::int64_t frequency) const noexcept
{
    if (m_range == 0 || frequency <= 0)
        return 0;
    const auto steps = static_cast<std::uint64_t>(this->steps());
    const WideUnsigned interval = scaled(static_cast<std::uint64_t>(frequency), steps, m_range);
    // The fewest steps that span kMinTickSpacing pixels, rounded up.
    const auto pixels = static_cast<std::uint64_t>(std::max(1, m_travel));
    const WideUnsigned closest = (WideUnsigned(kMinTickSpacing) * steps + pixels - 1) / pixels;
    return static_cast<int>(std::clamp<WideUnsigned>(std::max(interval, closest), 1, steps));
}

std::int64_t TrackBarScale::valueAtPixel(int pixel) const noexcept
{
    if (m_travel <= 0 || m_range == 0)
        return m_min;
    const auto clamped = static_cast<std::uint64_t>(std::clamp(pixel, 0, m_travel));
    // Exact integer arithmetic: the last pixel gives Max itself, the first Min.
    const WideUnsigned offset = scaled(clamped, m_range, static_cast<std::uint64_t>(m_travel));
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_min)
                                     + static_cast<std::uint64_t>(offset));
}

} // namespace tesmira
