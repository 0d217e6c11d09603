#pragma once

#include <cstdint>
#include <functional>

namespace tesmira {

// The values a track bar shows and its user moves: a 64-bit position kept within Min .. Max (at
// Min while Max lies below it). OnChange is raised
// - inside setMin(), setMax() and setPosition() when they move Position (never for an unchanged
//   value);
// - for every step the user makes (userMove), also when the step leaves Position as it was;
// - once more when the user's key press, drag or click ends (userEnded).
// Handlers run synchronously; what one throws reaches the caller of the setter or of the step.
class TrackRange
{
public:
    [[nodiscard]] std::int64_t Min() const noexcept { return m_min; }
    [[nodiscard]] std::int64_t Max() const noexcept { return m_max; }
    [[nodiscard]] std::int64_t Position() const noexcept { return m_position; }

    // Sets a bound; Position is then kept within Min .. Max. Throws what OnChange throws.
    void setMin(std::int64_t min);
    void setMax(std::int64_t max);
    // Clamps to Min .. Max; a changed value raises OnChange once. Throws what OnChange throws.
    void setPosition(std::int64_t position);

    // A step of the user's to `value`, clamped; OnChange follows, moved or not. Throws what
    // OnChange throws.
    void userMove(std::int64_t value);
    // The user's key press, drag or click has ended: OnChange once more. Throws what OnChange
    // throws.
    void userEnded();

    // The value within Min .. Max nearest to `value`; Min when Max lies below Min.
    [[nodiscard]] std::int64_t clamp(std::int64_t value) const noexcept;

    // The track bar's change event.
    std::function<void()> OnChange;
    // What the track bar showing the range is told after each change of a bound or of Position,
    // before OnChange: whether Position moved.
    std::function<void(bool positionMoved)> OnShownChange;

private:
    // Keeps Position within the new bounds, raising OnChange when it moves.
    void boundsChanged();
    // Stores a position within the bounds and tells the track bar; returns whether it moved.
    bool store(std::int64_t position);

    std::int64_t m_min = 0;
    std::int64_t m_max = 10;
    std::int64_t m_position = 0;
};

} // namespace tesmira
