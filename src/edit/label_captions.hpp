#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

#include <cstdint>

namespace tesmira {

// "Выделен байт " and the offset as in the address column: Выделен байт 00002Fh.
[[nodiscard]] QString selectLabelCaption(FileOffset offset);

// "Новое значение байта " and the byte's two digits: Новое значение байта 0Ah.
[[nodiscard]] QString editByteLabelCaption(std::uint8_t value);

} // namespace tesmira
