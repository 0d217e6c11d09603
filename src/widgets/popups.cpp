#include "widgets/popups.hpp"

#include <QApplication>
#include <QWidget>

namespace tesmira {

void closePopups()
{
    // Every open popup is a top-level window, so hiding as many as there are top-level windows
    // closes them all; a popup that shows itself again when hidden cannot keep the loop going.
    for (qsizetype left = QApplication::topLevelWidgets().size(); left > 0; --left) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->hide();
    }
}

void returnActivation(QWidget *owner)
{
    if (owner)
        owner->window()->activateWindow();
}

} // namespace tesmira
