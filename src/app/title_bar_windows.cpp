#include "app/title_bar.hpp"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <windows.h>

namespace tesmira {

namespace {

// The font Windows draws captions in, in the window's pixels (`scale` screen pixels each).
QFont captionFont(const QWidget &window, qreal scale)
{
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return window.font();
    QFont font(QString::fromWCharArray(metrics.lfCaptionFont.lfFaceName));
    font.setPixelSize(
        std::max(1, static_cast<int>(std::abs(metrics.lfCaptionFont.lfHeight) / scale)));
    font.setBold(metrics.lfCaptionFont.lfWeight >= FW_BOLD);
    return font;
}

} // namespace

bool titleFits(const QWidget &window, const QString &title)
{
    const qreal scale = window.devicePixelRatioF();
    // Left of the caption the frame and the window's icon with a frame's width beside it; right
    // of it the minimise, maximise and close buttons and the frame.
    const int frame = ::GetSystemMetrics(SM_CXSIZEFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER);
    const int outside
        = 3 * frame + ::GetSystemMetrics(SM_CXSMICON) + 3 * ::GetSystemMetrics(SM_CXSIZE);
    const qreal room = window.frameGeometry().width() - outside / scale;
    return QFontMetricsF(captionFont(window, scale)).horizontalAdvance(title) <= room;
}

} // namespace tesmira
