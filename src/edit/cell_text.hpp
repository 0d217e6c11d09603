#pragma once

#include <QStringView>

#include <cstdint>

namespace tesmira {

// The byte a cell's text stands for: the text up to its first NUL read as a hexadecimal number of
// digits only (any number of leading zeros) of at most FFFFFFFF, keeping the low 8 bits; any
// other text, the empty one included, gives 00h. Never fails.
[[nodiscard]] std::uint8_t cellTextToByte(QStringView text) noexcept;

} // namespace tesmira
