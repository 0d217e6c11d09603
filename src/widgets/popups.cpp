#include "widgets/popups.hpp"

#include <QApplication>
#include <QWidget>

namespace tesmira {

void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->hide();
}

} // namespace tesmira
