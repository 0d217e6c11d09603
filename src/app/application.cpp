#include "app/application.hpp"

#include "app/command_line.hpp"
#include "app/descriptor_reserve.hpp"
#include "app/main_form.hpp"
#include "app/open_with.hpp"
#include "app/process_end.hpp"
#include "app/start_state.hpp"
#include "app/translations.hpp"
#include "app/window_system.hpp"
#include "datafile/file_size_signal.hpp"
#include "datafile/start_folder.hpp"
#include "widgets/error_box.hpp"
#include "widgets/guarded.hpp"
#include "widgets/running_drag.hpp"
#include "widgets/track_bar/track_bar_accessibility.hpp"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace tesmira {

namespace {
QString g_title;
QPointer<QWidget> g_mainWindow;
} // namespace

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

void becomeMainWindow(QWidget *window)
{
    if (!g_mainWindow)
        g_mainWindow = window;
}

void displayException(const std::exception &error)
{
    RunningDrag::cancel();
    // A process out of descriptors still gets its error box on Wayland.
    const SpareDescriptors spare;
    // Not the active window: while a popup is open, or before the window system has activated
    // the window that was clicked, there is none, and a box without an owner would show at the
    // screen's centre with a taskbar button of its own.
    showErrorBox(g_mainWindow ? g_mainWindow.data() : QApplication::activeWindow(),
                 applicationTitle(), errorBoxText(QString::fromUtf8(error.what())));
}

void initApplication()
{
    g_title = titleFromExecutable(QCoreApplication::applicationFilePath());
    setExceptionDisplay(displayException);
    installTrackBarAccessibility();
    keepFileSizeLimitFromKilling();
}

int runApplication(int argc, char **argv)
{
    // Before anything may change the working folder: a relative name means one in it.
    keepStartFolder();
    // Read whole before Qt starts: the help, the version and a usage fault need no window
    // system, and Qt sees only its own options, none after "--".
    const CommandLine commandLine = readCommandLine(givenArguments(argc, argv));
    if (commandLine.kind != CommandLine::Kind::Window)
        return printAnswer(commandLine);
    const NativeFileName fileName
        = commandLine.fileName.empty() ? NativeFileName() : fromStartFolder(commandLine.fileName);
    if (const QString platform = platformOption(commandLine.qtArguments); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
    if (!prepareWindowSystem())
        return 1;
    QtArguments qtArguments(commandLine.qtArguments);
    QApplication application(qtArguments.count(), qtArguments.values());
    adaptToWindowSystem(application);
    initApplication();
    installQtTranslations();
    int exitCode = 0;
    {
        TMainForm MainForm;
        if (commandLine.readOnly)
            MainForm.setOpenAccess(DataFile::Access::ReadOnly);
        showAsLaunched(MainForm, launcherStartState());
        acceptFileDrops(MainForm);
        if (!fileName.empty())
            openSoon(MainForm, fileName, commandLine.address);
        exitCode = QApplication::exec();
    }
    endProcessAfterLoop(exitCode);
    return exitCode;
}

} // namespace tesmira
