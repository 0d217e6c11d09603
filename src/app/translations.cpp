#include "app/translations.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tesmira {

QTranslator *installQtTranslations(const QLocale &locale)
{
    // A translation for a right-to-left language would mirror the window, whose controls have
    // their places measured from its left edge.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace tesmira
