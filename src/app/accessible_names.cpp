/*
 * Gives the page grid, two of its column headers, its cell editor and the track bar fixed Russian
 * texts that assistive technology can announce.
 */
#include "app/accessible_names.hpp"

#include "page/page_geometry.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/track_bar/track_bar.hpp"

#include <QLineEdit>

namespace tesmira {

void nameForScreenReaders(StringGrid &grid, TrackBar &trackBar)
{
    grid.setAccessibleName(QStringLiteral("Страница файла"));
    grid.setColumnHeaderName(PageGeometry::AddressColumn, QStringLiteral("Адрес"));
    grid.setColumnHeaderName(PageGeometry::TextColumn, QStringLiteral("Текст"));
    // The in-place editor must already exist when this runs, because the name is set on the editor
    // object itself.
    grid.InplaceEditor()->setAccessibleName(QStringLiteral("Новое значение байта"));
    trackBar.setAccessibleName(QStringLiteral("Положение в файле"));
}

} // namespace tesmira
