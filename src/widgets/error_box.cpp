#include "widgets/error_box.hpp"

#include "widgets/popups.hpp"

#include <QMessageBox>

namespace tesmira {

void showErrorBox(QWidget *owner, const QString &caption, const QString &text)
{
    // An open popup would keep the keyboard and make Qt ignore the activation of the box.
    closePopups();
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    owner ? owner->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    returnActivation(owner);
}

} // namespace tesmira
