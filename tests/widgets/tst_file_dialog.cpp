// The file dialog component: what it leaves behind when it closes.

#include "test_support.hpp"

#include <functional>

namespace {

// Runs `onHide` when the window it watches hides.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(std::function<void()> onHide)
        : m_onHide(std::move(onHide))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            m_onHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onHide;
};

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    // Enter on a typed name while the completion list shows it confirms the dialog and closes
    // the list too; the dialog is kept for the next time, and its list would otherwise stay over
    // the window and take the next click.
    void confirmingWhileCompletingLeavesNoList()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("probe.bin"));
        testing::writeBytes(path, "x");
        QWidget owner;
        owner.show();
        tesmira::FileDialog openDialog(tesmira::FileDialog::Kind::Open, &owner);
        openDialog.Filter = QStringLiteral("*|*");

        QPointer<QWidget> list;
        // Where the list was when the dialog hid: still open, it would keep the keyboard and
        // make Qt ignore the activation of the window behind the dialog.
        QPointer<QWidget> openAtHide;
        bool hidden = false;
        HideWatcher watcher([&] {
            hidden = true;
            openAtHide = QApplication::activePopupWidget();
        });
        QTimer::singleShot(0, &owner, [&] {
            QFileDialog *dialog = openDialog.dialog();
            dialog->installEventFilter(&watcher);
            list = testing::confirmWithCompletionList(dialog, path);
        });

        const bool confirmed = openDialog.Execute();
        QVERIFY2(list, "the completion list never opened");
        QVERIFY(confirmed);
        // The name with the system's separators, backslashes on Windows.
        QCOMPARE(openDialog.FileName, QDir::toNativeSeparators(path));
        QVERIFY(hidden);
        QVERIFY2(!openAtHide, "the completion list was still open as the dialog hid");
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        // The owner is the active window again, painted so, its focus marks shown.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));
    }
};

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
