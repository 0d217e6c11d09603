// Enter and Space on a button: the focused button is pressed, no other.

#include "widgets/button_keys.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestButtonKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each row sends one key and gives the number of clicks it must cause, 1 or 0. QFETCH finds
    // the columns by name and type, so both must agree with the test below.
    void onlyTheFocusedButtonIsPressed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<int>("clicks");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << true << 1;
        // The keypad's Enter has its own key code and carries KeypadModifier, so accepting only
        // unmodified keys would lose it.
        QTest::newRow("Enter of the keypad")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 1;
        QTest::newRow("Shift+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << true << 1;
        QTest::newRow("Ctrl+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 0;
        QTest::newRow("Alt+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << true << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << none << true << 0;
        QTest::newRow("Enter with the focus elsewhere")
            << int(Qt::Key_Return) << none << false << 0;
        QTest::newRow("Space with the focus elsewhere") << int(Qt::Key_Space) << none << false << 0;
    }

    // Keys reach the window through the window system, which gives them to the focused control.
    void onlyTheFocusedButtonIsPressed()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, onButton);
        QFETCH(int, clicks);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *edit = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("Записать"), &window);
        // An auto-default button clicks on Enter by itself, which would let the Enter rows pass
        // without ButtonKeys.
        button->setAutoDefault(false);
        layout->addWidget(edit);
        layout->addWidget(button);
        new tesmira::ButtonKeys(button);
        int clicked = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++clicked; });
        window.show();
        window.activateWindow();
        // The window must be active before setFocus, or the button or line edit would not hold the
        // keyboard focus when the key arrives.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        (onButton ? static_cast<QWidget *>(button) : edit)->setFocus();

        // The key goes to the window and not to the button, so the focus decides who gets it. The
        // window handle exists only once the window has been shown.
        QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
        QCOMPARE(clicked, clicks);
        // keyClick sends both press and release, so the button must not be left drawn as held
        // down, whichever key it was.
        QCOMPARE(button->isDown(), false);
    }

    // Held down, Enter presses the button again with each repeat of the key, as on Windows.
    void heldEnterRepeats()
    {
        QPushButton button(QStringLiteral("Записать"));
        new tesmira::ButtonKeys(&button);
        int clicked = 0;
        connect(&button, &QPushButton::clicked, this, [&] { ++clicked; });
        button.show();
        button.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&button));
        button.setFocus();
        QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // The last argument marks the event as an auto-repeat. No release is sent between the two
        // presses, just as when a key is held.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                         true);
        QApplication::sendEvent(&button, &first);
        QApplication::sendEvent(&button, &repeat);
        // sendEvent returns after delivery, so no wait is needed: one click from the first press
        // and one from the repeat make 2.
        QCOMPARE(clicked, 2);
    }
};

QTEST_MAIN(TestButtonKeys)
#include "tst_button_keys.moc"
