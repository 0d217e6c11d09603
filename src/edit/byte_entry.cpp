#include "edit/byte_entry.hpp"

#include "view/byte_text.hpp"

#include <QLabel>

namespace tesmira {

std::uint64_t cellOffset(std::int64_t pageStart, int col, int row) noexcept
{
    return static_cast<std::uint64_t>(pageStart) + 16u * static_cast<std::uint64_t>(row - 1)
        + static_cast<std::uint64_t>(col - 1);
}

QString selectLabelCaption(std::uint64_t offset)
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
    label.adjustSize();
}

} // namespace tesmira
