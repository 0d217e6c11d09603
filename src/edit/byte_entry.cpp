/*
 * Builds two captions from the shared offset and byte texts, and puts a caption on a label.
 */
#include "edit/byte_entry.hpp"

#include "view/byte_text.hpp"

#include <QLabel>

namespace tesmira {

QString selectLabelCaption(FileOffset offset)
{
    return QStringLiteral("Выделен байт ") + offsetText(offset);
}

QString editByteLabelCaption(std::uint8_t value)
{
    return QStringLiteral("Новое значение байта ") + byteText(value) + QLatin1Char('h');
}

void setLabelCaption(QLabel &label, const QString &caption)
{
    label.setText(caption);
    // Follows setText because the new size is computed from the text now set.
    label.adjustSize();
}

} // namespace tesmira
