/*
 * Converts numbers to the text that shows them and back: offsets and bytes to padded hexadecimal,
 * hexadecimal digits to a number, and a byte to its character. The functions keep no state between
 * calls. readHexNumber() gets each digit from hexDigitValue(), and characterOfByte() uses the
 * table for the upper half of the codes.
 */
#include "view/byte_text.hpp"

#include <array>

namespace tesmira {

namespace {

// Code page 1251 from 80h to FFh; 98h is unassigned and keeps its own code.
constexpr std::array<char16_t, 128> upperHalf1251 = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
    u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427',
    u'\u0428', u'\u0429', u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F',
    u'\u0430', u'\u0431', u'\u0432', u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437',
    u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E', u'\u043F',
    u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',
};

// Gives 0 to 15 for a digit in either case and -1 for any other character, which readHexNumber()
// takes as the sign to refuse the text.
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

QString offsetText(FileOffset offset)
{
    // The "h" is added after toUpper(), so it stays lower case; padding only lengthens short
    // numbers and cuts nothing.
    return QString::number(offset, 16).toUpper().rightJustified(6, QLatin1Char('0'))
        + QLatin1Char('h');
}

QString byteText(std::uint8_t byte)
{
    return QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

HexNumber readHexNumber(QStringView digits, std::uint64_t largest) noexcept
{
    if (digits.isEmpty())
        return {0, HexNumber::Fault::NotHexadecimal};
    std::uint64_t value = 0;
    // Once set it stays set: value stops growing, and the loop goes on only to check the remaining
    // characters.
    bool tooLarge = false;
    // Every character is looked at, so that a text that is no number is never called too large.
    for (const QChar character : digits) {
        const int digit = hexDigitValue(character.unicode());
        if (digit < 0)
            return {0, HexNumber::Fault::NotHexadecimal};
        const auto digitValue = static_cast<std::uint64_t>(digit);
        // Tests whether value * 16 + digitValue would pass largest without computing it, as that
        // could overflow. With largest 255 and value 15, digit F passes because (255 - 15) / 16 is
        // 15; with value 16, digit 0 fails because 16 is above 15. The digit is compared with
        // largest first, or the unsigned subtraction could wrap around.
        if (tooLarge || digitValue > largest || value > (largest - digitValue) / 16)
            tooLarge = true;
        else
            value = value * 16 + digitValue;
    }
    if (tooLarge)
        return {0, HexNumber::Fault::TooLarge};
    return {value, HexNumber::Fault::None};
}

QChar characterOfByte(std::uint8_t byte)
{
    // Codes below 80h are the same in Unicode; C0h takes entry 64 of the table, U+0410.
    return byte < 0x80 ? QChar(static_cast<char16_t>(byte)) : QChar(upperHalf1251[byte - 0x80u]);
}

} // namespace tesmira
