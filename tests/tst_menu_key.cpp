// F10 opens the "Файл" menu of the main window for the keyboard; Escape closes it and gives the
// focus back. The menu items still have no shortcut key and no access letter.

#include "test_support.hpp"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using testing::FormFixture;

namespace {

// The menu that is open, or nullptr.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

bool menuClosed()
{
    return QTest::qWaitFor([] { return !openMenu(); }, 2000);
}

} // namespace

class TestMenuKey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // From whichever control has the focus, F10 opens "Файл" with "Открыть" highlighted, and
    // Escape closes it and gives that control its focus back.
    void opensAndCloses_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("closingKey");
        QTest::newRow("grid, Escape") << "grid" << int(Qt::Key_Escape);
        QTest::newRow("grid, F10 again") << "grid" << int(Qt::Key_F10);
        QTest::newRow("track bar, Escape") << "track bar" << int(Qt::Key_Escape);
        QTest::newRow("write button, Escape") << "write button" << int(Qt::Key_Escape);
    }

    void opensAndCloses()
    {
        QFETCH(QString, control);
        QFETCH(int, closingKey);
        FormFixture f;
        tesmira::TMainForm &form = *f.form;
        if (control != QLatin1String("grid"))
            f.openFile(QStringLiteral("a.bin"), "abc");
        QWidget *focused = form.WriteByteButton;
        if (control == QLatin1String("grid"))
            focused = form.StringGrid;
        else if (control == QLatin1String("track bar"))
            focused = form.TrackBar;
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        const int dialogs = f.answerer.dialogsShown;

        QTest::keyClick(focused, Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QCOMPARE(openMenu(), form.N1);
        QVERIFY(form.N1->isVisible());
        QCOMPARE(form.N1->activeAction(), form.N2);
        QCOMPARE(form.MainMenu->activeAction(), form.N1->menuAction());

        QTest::keyClick(openMenu(), Qt::Key(closingKey));
        QVERIFY(menuClosed());
        QVERIFY(!form.N1->isVisible());
        QVERIFY(!form.MainMenu->activeAction());
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == focused; }, 2000));
        // cppcheck-suppress knownConditionTrueFalse ; an item that ran would have changed it
        QCOMPARE(f.answerer.dialogsShown, dialogs); // no item ran
    }

    // The menu F10 opened works from the keyboard: Down and Enter choose an item.
    void keyboardChoosesItem()
    {
        FormFixture f;
        QTest::keyClick(f.form->StringGrid, Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QTest::keyClick(openMenu(), Qt::Key_Return);
        QVERIFY(menuClosed());
        QCOMPARE(f.answerer.dialogsShown, 1); // "Открыть" ran its dialog, which was cancelled

        f.activate();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        for (int i = 0; i < 2; ++i) // past "Записать как..." and the separator
            QTest::keyClick(openMenu(), Qt::Key_Down);
        QCOMPARE(f.form->N1->activeAction(), f.form->N5);
        QTest::keyClick(openMenu(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !f.form->isVisible(); }, 2000));
    }

    // The menu keeps the in-place editor open, as a click on the menu does.
    void editorStaysOpen()
    {
        FormFixture f;
        f.openFile(QStringLiteral("a.bin"), "abc");
        tesmira::StringGrid *grid = f.form->StringGrid;
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_7);
        QVERIFY(grid->EditorMode());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        QVERIFY(menuClosed());
        QVERIFY(grid->EditorMode());
        QCOMPARE(grid->InplaceEditor()->text(), QStringLiteral("7"));
        QVERIFY(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == grid->InplaceEditor(); }, 2000));
    }

    // After a bare Alt has given the menu bar the focus, F10 opens the menu as Down does there:
    // Escape goes back to the highlighted menu bar, and a second Escape to the grid.
    void f10AfterAltOpensTheMenuAsDownDoes()
    {
        FormFixture f;
        tesmira::TMainForm &form = *f.form;
        QTest::keyClick(form.StringGrid, Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), form.MainMenu);
        QTest::keyClick(form.MainMenu, Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QCOMPARE(form.N1->activeAction(), form.N2);
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        QVERIFY(menuClosed());
        QCOMPARE(QApplication::focusWidget(), form.MainMenu);
        QCOMPARE(form.MainMenu->activeAction(), form.N1->menuAction());
        QTest::keyClick(form.MainMenu, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), form.StringGrid);
        QVERIFY(!form.MainMenu->activeAction());
    }

    // F10 with a modifier opens nothing.
    void otherKeysOpenNothing_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+F10") << int(Qt::ControlModifier);
    }

    void otherKeysOpenNothing()
    {
        QFETCH(int, modifiers);
        FormFixture f;
        QTest::keyClick(f.form->StringGrid, Qt::Key_F10, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!openMenu());
        QCOMPARE(QApplication::focusWidget(), f.form->StringGrid);
    }

    void itemsHaveNoShortcuts()
    {
        FormFixture f;
        for (QAction *action : f.form->MainMenu->actions() + f.form->N1->actions()) {
            QVERIFY(action->shortcut().isEmpty());
            QVERIFY2(!action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
        }
    }
};

QTEST_MAIN(TestMenuKey)
#include "tst_menu_key.moc"
