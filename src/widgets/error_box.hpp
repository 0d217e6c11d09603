#pragma once

#include <QString>

class QWidget;

namespace tesmira {

// Shows the error box: `text` under a stop icon with one OK button and `caption` as its title,
// modal for the whole program and owned by `owner`'s window (centred on it, with no taskbar
// button of its own); any popup still open is closed first. Returns when the user has dismissed
// it.
void showErrorBox(QWidget *owner, const QString &caption, const QString &text);

} // namespace tesmira
