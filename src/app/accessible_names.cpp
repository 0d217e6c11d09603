#include "app/accessible_names.hpp"

#include "widgets/string_grid.hpp"
#include "widgets/track_bar.hpp"

namespace tesmira {

namespace {
constexpr int addressColumn = 0;
constexpr int textColumn = 17;
} // namespace

void nameForScreenReaders(StringGrid &grid, TrackBar &trackBar)
{
    grid.setAccessibleName(QStringLiteral("Страница файла"));
    grid.setColumnHeaderName(addressColumn, QStringLiteral("Адрес"));
    grid.setColumnHeaderName(textColumn, QStringLiteral("Текст"));
    trackBar.setAccessibleName(QStringLiteral("Положение в файле"));
}

} // namespace tesmira
