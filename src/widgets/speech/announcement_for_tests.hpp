#pragma once

#include <QString>

#include <functional>

namespace tesmira {

// For tests only; the program speaks through announce() (announcement.hpp).

// Hands every text that announce() is given to `observer` as well, whether a screen reader listens
// or not; an empty function removes it.
void setAnnouncementObserver(std::function<void(const QString &text)> observer);

} // namespace tesmira
