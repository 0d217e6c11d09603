#pragma once

#include "datafile/file_offset.hpp"

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace tesmira {

// An offset in upper-case hexadecimal, at least 6 digits, then "h": 0000F0h, 1000000h.
[[nodiscard]] QString offsetText(FileOffset offset);

// A byte as exactly two upper-case hexadecimal digits: 00 to FF.
[[nodiscard]] QString byteText(std::uint8_t byte);

// What a text of hexadecimal digits reads as: its value, or why it has none.
struct HexNumber
{
    enum class Fault { None, NotHexadecimal, TooLarge };
    std::uint64_t value = 0; // 0 unless fault is None
    Fault fault = Fault::None;
};

// Reads `digits` as a hexadecimal number of at most `largest`: one or more of 0-9, A-F and a-f,
// any number of leading zeros, nothing else (no blank, sign or prefix). Never fails.
[[nodiscard]] HexNumber readHexNumber(QStringView digits, std::uint64_t largest) noexcept;

// The character whose code in code page 1251 is the byte; 98h, which has none, is U+0098.
[[nodiscard]] QChar characterOfByte(std::uint8_t byte);

} // namespace tesmira
