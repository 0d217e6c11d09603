#pragma once

#include "datafile/file_offset.hpp"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <limits>
#include <variant>

namespace tesmira {

// The largest address a typed text may give: 2^63 - 1, the length of the largest file either
// system allows, one past its last byte.
inline constexpr FileOffset LargestAddress = std::numeric_limits<std::int64_t>::max();

// What a typed address reads as: the address, or why the text is none.
struct AddressReading
{
    enum class Fault { None, Empty, NotHexadecimal, TooLarge };
    FileOffset address = 0; // 0 unless fault is None
    Fault fault = Fault::None;

    bool operator==(const AddressReading &) const = default;
};

// Reads a hexadecimal address of at most LargestAddress: digits in any case, bare, with "h"
// after them or with "0x" before them (either in any case), blanks around the whole ignored.
// Never fails.
[[nodiscard]] AddressReading readAddress(QStringView text) noexcept;

// The byte that `text` names in a file whose last offset is `lastOffset` (-1 when it is empty),
// or the refusal shown in its place: why the text is no address, or that the address lies past
// the end, each naming the file's last address.
[[nodiscard]] std::variant<FileOffset, QString> addressInFile(QStringView text,
                                                              std::int64_t lastOffset);

} // namespace tesmira
