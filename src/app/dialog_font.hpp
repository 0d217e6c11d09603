#pragma once

#include <QString>

namespace tesmira {

// The family of the platform's dialog font, the window's font: Tahoma on Windows, where "Sans
// Serif" names no family, and the desktop's sans serif face on Linux.
[[nodiscard]] QString dialogFontFamily();

} // namespace tesmira
