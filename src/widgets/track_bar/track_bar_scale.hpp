#pragma once

#include <cstdint>

namespace tesmira {

// The values Min .. Max of a track bar laid over its thumb's travel of a number of pixels: what
// the style draws (at most one step per pixel, tick marks at least kMinTickSpacing pixels apart)
// and which value a pixel stands for. Exact for any 64-bit range; nothing here throws.
class TrackBarScale
{
public:
    // Tick marks closer than this would merge into a stripe that looks like a second groove.
    static constexpr int kMinTickSpacing = 4;

    // `travel` is how far the thumb's top edge can move, in pixels; it may be 0 or less, and does
    // not matter to clamp() and stepped().
    TrackBarScale(std::int64_t min, std::int64_t max, int travel) noexcept;

    // The value within Min .. Max nearest to `value`; Min when Max is below Min.
    [[nodiscard]] std::int64_t clamp(std::int64_t value) const noexcept;

    // `position` moved by `count` steps of `size` (negative toward Min), clamped to Min .. Max.
    [[nodiscard]] std::int64_t stepped(std::int64_t position, std::int64_t size,
                                       int count) const noexcept;

    // The style's range 0 .. steps(): the number of values less one, but at most one step per
    // pixel of travel (and one when the travel is none); 0 when Max is not above Min.
    [[nodiscard]] int steps() const noexcept;

    // The style's step for `position`, rounded to the nearest; Min gives 0, Max gives steps().
    [[nodiscard]] int stepOf(std::int64_t position) const noexcept;

    // The style's step count between tick marks for a mark every `frequency` values, widened to
    // keep marks kMinTickSpacing pixels apart, at most steps(); 0 for no marks (frequency 0 or
    // less, or a range of one value).
    [[nodiscard]] int tickInterval(std::int64_t frequency) const noexcept;

    // The value whose thumb has its top edge `pixel` pixels below the travel's start, the pixel
    // clamped to the travel: the first pixel gives Min, the last Max; Min when there is no travel.
    [[nodiscard]] std::int64_t valueAtPixel(int pixel) const noexcept;

private:
    std::int64_t m_min;
    std::int64_t m_max;
    int m_travel;
    std::uint64_t m_range; // Max − Min, 0 when Max is not above Min
};

} // namespace tesmira
