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
        if (control != QLatin1String("grid"))
            f.openFile(QStringLiteral("a.bin"), "abc");
        QWidget *focused = f.writeByteButton();
        if (control == QLatin1String("grid"))
            focused = f.grid();
        else if (control == QLatin1String("track bar"))
            focused = f.trackBar();
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        const int dialogs = f.answerer.dialogsShown;

        QTest::keyClick(focused, Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QCOMPARE(openMenu(), f.fileMenu());
        QVERIFY(f.fileMenu()->isVisible());
        QCOMPARE(f.fileMenu()->activeAction(), f.openItem());
        QCOMPARE(f.mainMenu()->activeAction(), f.fileMenu()->menuAction());

        QTest::keyClick(openMenu(), Qt::Key(closingKey));
        QVERIFY(menuClosed());
        QVERIFY(!f.fileMenu()->isVisible());
        QVERIFY(!f.mainMenu()->activeAction());
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == focused; }, 2000));
        // cppcheck-suppress knownConditionTrueFalse ; an item that ran would have changed it
        QCOMPARE(f.answerer.dialogsShown, dialogs); // no item ran
    }

    // The menu F10 opened works from the keyboard: Down and Enter choose an item.
    void keyboardChoosesItem()
    {
        FormFixture f;
        QTest::keyClick(f.grid(), Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QTest::keyClick(openMenu(), Qt::Key_Return);
        QVERIFY(menuClosed());
        QCOMPARE(f.answerer.dialogsShown, 1); // "Открыть" ran its dialog, which was cancelled

        f.activate();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        for (int i = 0; i < 2; ++i) // past "Записать как..." and the separator
            QTest::keyClick(openMenu(), Qt::Key_Down);
        QCOMPARE(f.fileMenu()->activeAction(), f.exitItem());
        QTest::keyClick(openMenu(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !f.form->isVisible(); }, 2000));
    }

    // The menu keeps the in-place editor open, as a click on the menu does.
    void editorStaysOpen()
    {
        FormFixture f;
        f.openFile(QStringLiteral("a.bin"), "abc");
        tesmira::StringGrid *grid = f.grid();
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
        QTest::keyClick(f.grid(), Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), f.mainMenu());
        QTest::keyClick(f.mainMenu(), Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
        QCOMPARE(f.fileMenu()->activeAction(), f.openItem());
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        QVERIFY(menuClosed());
        QCOMPARE(QApplication::focusWidget(), f.mainMenu());
        QCOMPARE(f.mainMenu()->activeAction(), f.fileMenu()->menuAction());
        QTest::keyClick(f.mainMenu(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), f.grid());
        QVERIFY(!f.mainMenu()->activeAction());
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
        QTest::keyClick(f.grid(), Qt::Key_F10, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!openMenu());
        QCOMPARE(QApplication::focusWidget(), f.grid());
    }

    void itemsHaveNoShortcuts()
    {
        FormFixture f;
        for (QAction *action : f.mainMenu()->actions() + f.fileMenu()->actions()) {
            QVERIFY(action->shortcut().isEmpty());
            QVERIFY2(!action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
        }
    }
};

QTEST_MAIN(TestMenuKey)
#include "tst_menu_key.moc"
