// The file dialog component: what it leaves behind when it closes.

#include "test_support.hpp"

#include <QAbstractItemView>
#include <QCompleter>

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
        QTimer::singleShot(0, &owner, [&] {
            QFileDialog *dialog = openDialog.dialog();
            auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog)) {
                dialog->reject();
                return;
            }
            // Keys come through the window system, which hands them to an open list first.
            for (const QChar character : path)
                QTest::keyClick(dialog->windowHandle(), character.toLatin1());
            // The list fills once the folder has been read.
            if (!QTest::qWaitFor([&] {
                    return QApplication::activePopupWidget() == nameBox->completer()->popup()
                        && nameBox->completer()->completionCount() > 0;
                })) {
                dialog->reject();
                return;
            }
            list = QApplication::activePopupWidget();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        });

        const bool confirmed = openDialog.Execute();
        QVERIFY2(list, "the completion list never opened");
        QVERIFY(confirmed);
        QCOMPARE(openDialog.FileName, path);
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
};

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
