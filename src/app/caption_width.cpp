#include "app/caption_width.hpp"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace tesmira {

namespace {

// The title bar that Qt's Wayland plugin draws (its "bradient" decoration): the caption, in the
// window font at 14 pixels, centred over the whole bar and cut to the room between the window's
// icon (35 pixels from the left edge with its margins) and the minimise, maximise and close
// buttons (77 pixels from the right edge).
constexpr int kTitlePixelSize = 14;
constexpr int kTitleBarOutside = 2 * 77;

// Widens every message box before it is first shown.
class CaptionWidener : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                widenForCaption(*box);
        }
        return false;
    }
};

} // namespace

void widenForCaption(QWidget &messageBox)
{
    auto *grid = qobject_cast<QGridLayout *>(messageBox.layout());
    if (!grid || messageBox.property("tesmiraCaptionFits").toBool())
        return;
    messageBox.setProperty("tesmiraCaptionFits", true);
    QFont font = messageBox.font();
    font.setPixelSize(kTitlePixelSize);
    const int width
        = QFontMetrics(font).horizontalAdvance(messageBox.windowTitle()) + kTitleBarOutside;
    // A row of its own below the rest, as wide as the caption needs and never taller than 0.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void widenEveryCaption(QApplication &application)
{
    application.installEventFilter(new CaptionWidener(&application));
}

} // namespace tesmira
