#pragma once

#include <QString>

class QWidget;

namespace tesmira {

// Has a screen reader speak `text` once, as a message about the control that holds the keyboard
// focus (`focusWidget`, or the cell or item inside it that a screen reader is on). Nothing happens
// while no screen reader is listening. Qt 6.8 and later send it as an announcement; before that,
// on Linux, as a change of the focused object's description carrying the text, which Orca speaks
// for the object it is on (Qt 6.4's own description change carries no text).
void announce(QWidget &focusWidget, const QString &text);

// The part of announce() that depends on the platform's accessibility bridge, for Qt before 6.8.
void announceThroughPlatform(QWidget &focusWidget, const QString &text);

} // namespace tesmira
