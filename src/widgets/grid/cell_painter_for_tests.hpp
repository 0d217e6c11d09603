#pragma once

class QFont;

namespace tesmira {

// For tests only; the program draws through drawCellText() (cell_painter.hpp).

// Whether `character` is drawn as a chip in `font`.
[[nodiscard]] bool drawnAsChip(const QFont &font, char32_t character);

} // namespace tesmira
