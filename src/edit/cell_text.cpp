/*
 * Turns a cell's text into a byte, with 0 as the answer for text that is no hexadecimal number of
 * at most 32 bits.
 */
#include "edit/cell_text.hpp"

namespace tesmira {

namespace {

int hexDigitValue(char16_t character) noexcept
{
    if (character >= u'0' && character <= u'9')
        return character - u'0';
    if (character >= u'A' && character <= u'F')
        return character - u'A' + 10;
    if (character >= u'a' && character <= u'f')
        return character - u'a' + 10;
    return -1;
}

} // namespace

std::uint8_t cellTextToByte(QStringView text) noexcept
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    const QStringView digits = end < 0 ? text : text.first(end);
    if (digits.isEmpty())
        return 0;
    std::uint64_t value = 0;
    for (const QChar character : digits) {
        const int digit = hexDigitValue(character.unicode());
        if (digit < 0)
            return 0;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so value is at most FFFFFFFFh before the next multiplication
        // and cannot wrap, however long the text.
        if (value > 0xFFFFFFFFu)
            return 0;
    }
    // "1A2F" gives 2Fh.
    return static_cast<std::uint8_t>(value & 0xFFu);
}

} // namespace tesmira
