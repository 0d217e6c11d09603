#pragma once

#include <QIcon>

namespace tesmira {

// The program icon in every size that is installed for the desktop (16 × 16 to 256 × 256),
// compiled into the program; each size shows its own picture.
[[nodiscard]] QIcon programIcon();

} // namespace tesmira
