#include "app/caption_width.hpp"

#include "app/title_bar.hpp"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace tesmira {

namespace {

// A caption centred over Qt's own title bar shows whole where the bar leaves it as much room on
// either side as the buttons take on the right.
constexpr int kTitleBarOutside = 2 * QtTitleBar::rightOutside;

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
    font.setPixelSize(QtTitleBar::titlePixelSize);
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
