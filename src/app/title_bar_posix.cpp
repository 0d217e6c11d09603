#include "app/title_bar.hpp"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QWidget>

namespace tesmira {

bool titleFits(const QWidget &window, const QString &title)
{
    const int barWidth = window.frameGeometry().width();
    const QFont laidOut = QGuiApplication::font();
    QFont drawn = laidOut;
    drawn.setPixelSize(QtTitleBar::titlePixelSize);
    // Where Qt's bar puts the title's left end: centred by its width in the application's font,
    // before it is drawn at 14 pixels.
    const auto left
        = static_cast<int>((barWidth - QFontMetricsF(laidOut).horizontalAdvance(title)) / 2);
    return left >= QtTitleBar::leftOutside
        && left + QFontMetricsF(drawn).horizontalAdvance(title)
        <= barWidth - QtTitleBar::rightOutside;
}

} // namespace tesmira
