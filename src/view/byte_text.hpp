#pragma once

#include "datafile/file_offset.hpp"

#include <QChar>
#include <QString>

#include <cstdint>

namespace tesmira {

// An offset in upper-case hexadecimal, at least 6 digits, then "h": 0000F0h, 1000000h.
[[nodiscard]] QString offsetText(FileOffset offset);

// A byte as exactly two upper-case hexadecimal digits: 00 to FF.
[[nodiscard]] QString byteText(std::uint8_t byte);

// The character whose code in code page 1251 is the byte; 98h, which has none, is U+0098.
[[nodiscard]] QChar characterOfByte(std::uint8_t byte);

} // namespace tesmira
