#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

#include <cstdint>

class QLabel;

namespace tesmira {

// "Выделен байт " and the offset as in the address column: Выделен байт 00002Fh.
[[nodiscard]] QString selectLabelCaption(FileOffset offset);

// "Новое значение байта " and the byte's two digits: Новое значение байта 0Ah.
[[nodiscard]] QString editByteLabelCaption(std::uint8_t value);

// Gives a label a new text; the label keeps its top-left corner and fits the text.
void setLabelCaption(QLabel &label, const QString &caption);

} // namespace tesmira
