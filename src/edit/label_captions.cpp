/*
 * Composes two captions; offsetText ends in "h" already, byteText does not, so the byte caption
 * adds it.
 */
#include "edit/label_captions.hpp"

#include "view/byte_text.hpp"

namespace tesmira {

QString selectLabelCaption(FileOffset offset)
{
    return QStringLiteral("Выделен байт ") + offsetText(offset);
}

QString editByteLabelCaption(std::uint8_t value)
{
    return QStringLiteral("Новое значение байта ") + byteText(value) + QLatin1Char('h');
}

} // namespace tesmira
