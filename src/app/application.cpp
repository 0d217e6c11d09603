#include "app/application.hpp"

#include "app/main_form.hpp"
#include "app/start_state.hpp"
#include "app/translations.hpp"
#include "app/window_system.hpp"
#include "widgets/error_box.hpp"
#include "widgets/guarded.hpp"
#include "widgets/mouse_mode.hpp"

#include <QApplication>
#include <QDir>

namespace tesmira {

namespace {
QString g_title;
}

QString titleFromExecutable(const QString &executablePath)
{
    // On Windows the name follows the last backslash; Qt reports the path with slashes.
    const QString path = QDir::toNativeSeparators(executablePath);
    QString name = path.mid(path.lastIndexOf(QDir::separator()) + 1);
    const qsizetype fullStop = name.indexOf(QLatin1Char('.'));
    if (fullStop >= 0)
        name.truncate(fullStop);
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return g_title;
}

QString errorBoxText(const QString &message)
{
    // Every code above that of "." gets the full stop; characters outside code page 1251 stand
    // for "?" there, which is above it too.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void displayException(const std::exception &error)
{
    MouseMode::cancelRunning();
    // A process out of descriptors still gets its error box on Wayland.
    const SpareDescriptors spare;
    showErrorBox(QApplication::activeWindow(), applicationTitle(),
                 errorBoxText(QString::fromUtf8(error.what())));
}

void initApplication()
{
    g_title = titleFromExecutable(QCoreApplication::applicationFilePath());
    setExceptionDisplay(displayException);
}

int runApplication(int argc, char *argv[])
{
    // The program takes nothing from its command line, so Qt is shown none of it either.
    int qtArgc = argc > 0 ? 1 : 0;
    if (!prepareWindowSystem())
        return 1;
    QApplication application(qtArgc, argv);
    adaptToWindowSystem(application);
    initApplication();
    installQtTranslations();
    TMainForm MainForm;
    showAsLaunched(MainForm, launcherStartState());
    return QApplication::exec();
}

} // namespace tesmira
