/*
 * Keeps a position between two bounds and reports its changes. Setters and user steps pass their
 * value through clamp() and then store(), which raises OnShownChange if the position moved;
 * OnChange follows from the calling method.
 */
#include "page/track_range.hpp"

#include "page/raise_event.hpp"

namespace tesmira {

void TrackRange::setMin(std::int64_t min)
{
    m_min = min;
    boundsChanged();
}

void TrackRange::setMax(std::int64_t max)
{
    m_max = max;
    boundsChanged();
}

void TrackRange::boundsChanged()
{
    // The track bar's scale is drawn anew whether or not Position moves with it.
    if (store(clamp(m_position)))
        raiseEvent(OnChange);
    else
        raiseEvent(OnShownChange, false);
}

void TrackRange::setPosition(std::int64_t position)
{
    if (store(clamp(position)))
        raiseEvent(OnChange);
}

void TrackRange::userMove(std::int64_t value)
{
    store(clamp(value));
    raiseEvent(OnChange);
}

void TrackRange::userEnded()
{
    raiseEvent(OnChange);
}

std::int64_t TrackRange::clamp(std::int64_t value) const noexcept
{
    // Tested first, so crossed bounds give Min: with Min 5 and Max 3, 9 becomes 5.
    if (m_max < m_min || value <= m_min)
        return m_min;
    return value >= m_max ? m_max : value;
}

bool TrackRange::store(std::int64_t position)
{
    if (position == m_position)
        return false;
    // Stored before the handler runs, so a handler reading Position sees the new value.
    m_position = position;
    raiseEvent(OnShownChange, true);
    return true;
}

} // namespace tesmira
