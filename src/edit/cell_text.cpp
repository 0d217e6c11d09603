/*
 * Turns a cell's typed text into the byte to write.
 */
#include "edit/cell_text.hpp"

#include "view/byte_text.hpp"

namespace tesmira {

std::uint8_t cellTextToByte(QStringView text) noexcept
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    const HexNumber number = readHexNumber(end < 0 ? text : text.first(end), 0xFFFFFFFFu);
    // "12F" reads as 12Fh and keeps 2Fh.
    return static_cast<std::uint8_t>(number.value & 0xFFu);
}

} // namespace tesmira
