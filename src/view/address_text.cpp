/*
 * Turns typed text into an offset within a file, or into the sentence shown in its place.
 * readAddress() strips blanks and one hexadecimal mark and leaves the digits to readHexNumber().
 * addressInFile() then checks the number against the last offset, and each refusal it builds ends
 * with fileRange().
 */
#include "view/address_text.hpp"

#include "page/page_geometry.hpp"
#include "view/byte_text.hpp"

namespace tesmira {

namespace {

// The bytes a file holds, said after each refusal.
QString fileRange(std::int64_t lastOffset)
{
    // Tested before the cast below, since -1 stands for an empty file and is no offset.
    if (lastOffset < 0)
        return QStringLiteral("Файл пуст: в нём нет ни одного байта.");
    return QStringLiteral("Последний адрес файла — %1.")
        .arg(offsetText(static_cast<FileOffset>(lastOffset)));
}

// Why a text is no address.
QString faultText(AddressReading::Fault fault)
{
    switch (fault) {
    case AddressReading::Fault::Empty:
        return QStringLiteral("Введите шестнадцатеричный адрес, например 1F40, 1F40h или 0x1F40.");
    case AddressReading::Fault::NotHexadecimal:
        return QStringLiteral("Это не адрес: нужно шестнадцатеричное число, например 1F40, 1F40h "
                              "или 0x1F40.");
    case AddressReading::Fault::TooLarge:
        return QStringLiteral("Адрес за концом файла.");
    case AddressReading::Fault::None:
        break;
    }
    return {};
}

} // namespace

AddressReading readAddress(QStringView text) noexcept
{
    QStringView digits = text.trimmed();
    if (digits.isEmpty())
        return {0, AddressReading::Fault::Empty};
    // Only one mark comes off: "0x1F40h" keeps its "h" and is refused as not hexadecimal. A lone
    // "h" or "0x" leaves no digits and gets the same fault, not Empty.
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        digits = digits.sliced(2);
    else if (digits.endsWith(u'h', Qt::CaseInsensitive))
        digits.chop(1);
    const HexNumber number = readHexNumber(digits, LargestAddress);
    switch (number.fault) {
    case HexNumber::Fault::None:
        return {number.value, AddressReading::Fault::None};
    case HexNumber::Fault::TooLarge:
        return {0, AddressReading::Fault::TooLarge};
    case HexNumber::Fault::NotHexadecimal:
        break;
    }
    return {0, AddressReading::Fault::NotHexadecimal};
}

std::variant<FileOffset, QString> addressInFile(QStringView text, std::int64_t lastOffset)
{
    const AddressReading reading = readAddress(text);
    if (reading.fault != AddressReading::Fault::None)
        return faultText(reading.fault) + QLatin1Char(' ') + fileRange(lastOffset);
    // With a last offset of FFh, FFh passes and 100h is refused; in an empty file even 0 is
    // refused.
    if (!PageGeometry::insideFile(reading.address, lastOffset))
        return QStringLiteral("Адрес %1 за концом файла. ").arg(offsetText(reading.address))
            + fileRange(lastOffset);
    return reading.address;
}

} // namespace tesmira
