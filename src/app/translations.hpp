#pragma once

#include <QLocale>

class QTranslator;

namespace tesmira {

// Gives Qt's own texts (the open dialog, the error box's button) the language of `locale` from
// Qt's installed translations; where none are installed for it they stay English. The program's
// own texts are not translated. The window stays laid out from left to right whatever the
// language's direction. Returns the translator installed, owned by the application, or nullptr.
QTranslator *installQtTranslations(const QLocale &locale = QLocale());

} // namespace tesmira
