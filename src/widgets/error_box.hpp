#pragma once

#include <QString>

class QWidget;

namespace tesmira {

// Shows the error box: `text` under a stop icon with one OK button and `caption` as its title,
// modal for the whole program; returns when the user has dismissed it.
void showErrorBox(QWidget *owner, const QString &caption, const QString &text);

} // namespace tesmira
