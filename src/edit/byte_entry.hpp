#pragma once

#include <QString>

#include <cstdint>

class QLabel;

namespace tesmira {

// The file offset under grid cell (col, row) of the page at `pageStart`; the text column (17)
// gives the first byte of the next row.
[[nodiscard]] std::uint64_t cellOffset(std::int64_t pageStart, int col, int row) noexcept;

// "Выделен байт " and the offset as in the address column: Выделен байт 00002Fh.
[[nodiscard]] QString selectLabelCaption(std::uint64_t offset);

// "Новое значение байта " and the byte's two digits: Новое значение байта 0Ah.
[[nodiscard]] QString editByteLabelCaption(std::uint8_t value);

// Gives a label a new text; the label keeps its top-left corner and fits the text.
void setLabelCaption(QLabel &label, const QString &caption);

} // namespace tesmira
