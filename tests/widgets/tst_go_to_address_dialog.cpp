// The dialog "Перейти к адресу": what it shows, what closes it, and how a refused text keeps it
// open and says why, on the screen and to a screen reader.

#include "widgets/go_to_address_dialog.hpp"
#include "widgets/guarded.hpp"
#include "widgets/speech/announcement_for_tests.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

using tesmira::GoToAddressDialog;

namespace {

// The check a caller hands in: "10" in any of its forms is 10h, "fail" throws, any other text
// is refused with a text naming it, long enough to take more than one line. Keeps every text it
// is given.
struct FakeCheck
{
    QStringList texts;

    GoToAddressDialog::Check check()
    {
        return [this](const QString &text) -> GoToAddressDialog::Verdict {
            texts << text;
            if (text == QLatin1String("fail"))
                throw std::runtime_error("the check failed");
            if (text == QLatin1String("10") || text == QLatin1String(" 10h "))
                return std::uint64_t {0x10};
            return QStringLiteral("Нет адреса «%1»: в нём есть что-то кроме шестнадцатеричных "
                                  "цифр, а последний адрес файла — 7FFFFFFFFFFFFFFEh.")
                .arg(text);
        };
    }
};

// A dialog handed the fake check, and shown.
struct ShownDialog
{
    FakeCheck fake;
    GoToAddressDialog dialog {fake.check(), nullptr};

    ShownDialog() { dialog.show(); }
};

QStringList g_failures;

void recordFailure(const std::exception &error)
{
    g_failures << QString::fromUtf8(error.what());
}

// What the program had a screen reader speak, while it lives.
class Heard
{
public:
    Heard()
    {
        tesmira::setAnnouncementObserver([this](const QString &text) { texts << text; });
    }
    ~Heard() { tesmira::setAnnouncementObserver({}); }
    Heard(const Heard &) = delete;
    Heard &operator=(const Heard &) = delete;

    QStringList texts;
};

QLineEdit *lineEdit(const QDialog &dialog)
{
    return dialog.findChild<QLineEdit *>();
}

QPushButton *button(const QDialog &dialog, const QString &text)
{
    for (QPushButton *found : dialog.findChildren<QPushButton *>()) {
        if (found->text() == text)
            return found;
    }
    return nullptr;
}

// The texts of the labels the dialog shows, from the top down.
QStringList shownLabels(const QDialog &dialog)
{
    QList<const QLabel *> labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->isVisible())
            labels << label;
    }
    std::sort(labels.begin(), labels.end(),
              [](const QLabel *above, const QLabel *below) { return above->y() < below->y(); });
    QStringList texts;
    for (const QLabel *label : labels)
        texts << label->text();
    return texts;
}

// Types `text` into whatever has the keyboard focus, as the user would.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void press(const QDialog &dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

// How the user ends the dialog.
enum class Ending { Enter, KeypadEnter, ClickOk, Escape, ClickCancel };

void end(const QDialog &dialog, Ending ending)
{
    switch (ending) {
    case Ending::Enter:
        press(dialog, Qt::Key_Return);
        break;
    case Ending::KeypadEnter:
        press(dialog, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Ending::ClickOk:
        QTest::mouseClick(button(dialog, QStringLiteral("ОК")), Qt::LeftButton);
        break;
    case Ending::Escape:
        press(dialog, Qt::Key_Escape);
        break;
    case Ending::ClickCancel:
        QTest::mouseClick(button(dialog, QStringLiteral("Отмена")), Qt::LeftButton);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestGoToAddressDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_failures.clear(); }
    void cleanup() { tesmira::setExceptionDisplay(nullptr); }

    void showsTheFieldAndTwoButtons()
    {
        ShownDialog shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.dialog));
        auto &[fake, dialog] = shown;

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Перейти к адресу"));
        QCOMPARE(QApplication::focusWidget(), lineEdit(dialog));
        QCOMPARE(QAccessible::queryAccessibleInterface(lineEdit(dialog))->text(QAccessible::Name),
                 QStringLiteral("Адрес"));
        QVERIFY(button(dialog, QStringLiteral("ОК")));
        QVERIFY(button(dialog, QStringLiteral("Отмена")));
        QCOMPARE(dialog.findChildren<QPushButton *>().size(), 2);
        QCOMPARE(shownLabels(dialog), QStringList {QStringLiteral("Адрес:")});
    }

    void anAddressClosesTheDialog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ending>("ending");
        QTest::newRow("Enter") << "10" << Ending::Enter;
        QTest::newRow("Enter of the keypad") << "10" << Ending::KeypadEnter;
        QTest::newRow("a click on ОК") << "10" << Ending::ClickOk;
        QTest::newRow("the text as typed, blanks and all") << " 10h " << Ending::Enter;
    }

    void anAddressClosesTheDialog()
    {
        QFETCH(QString, text);
        QFETCH(Ending, ending);
        ShownDialog shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.dialog));
        auto &[fake, dialog] = shown;

        type(text);
        end(dialog, ending);
        QCOMPARE(fake.texts, QStringList {text});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.address(), std::optional<std::uint64_t> {0x10});
    }

    void aRefusalKeepsTheDialogOpen_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("Enter") << Ending::Enter;
        QTest::newRow("a click on ОК") << Ending::ClickOk;
    }

    // The refusal shows under the line edit, which keeps the keyboard with its text selected; a
    // screen reader hears it at once and finds it on the line edit and the label.
    void aRefusalKeepsTheDialogOpen()
    {
        QFETCH(Ending, ending);
        Heard heard;
        ShownDialog shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.dialog));
        auto &[fake, dialog] = shown;

        type(QStringLiteral("zz"));
        end(dialog, ending);
        const QString refusal = QStringLiteral("Нет адреса «zz»: в нём есть что-то кроме "
                                               "шестнадцатеричных цифр, а последний адрес файла "
                                               "— 7FFFFFFFFFFFFFFEh.");
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.address(), std::nullopt);
        QCOMPARE(shownLabels(dialog), (QStringList {QStringLiteral("Адрес:"), refusal}));
        QCOMPARE(heard.texts, QStringList {refusal});
        QCOMPARE(QApplication::focusWidget(), lineEdit(dialog));
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(lineEdit(dialog));
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Адрес"));
        QCOMPARE(edit->text(QAccessible::Description), refusal);
        QLabel *label = nullptr;
        for (QLabel *found : dialog.findChildren<QLabel *>()) {
            if (found->text() == refusal)
                label = found;
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), refusal);
        // The dialog grew to show every line of it.
        QVERIFY(label->heightForWidth(label->width()) > label->fontMetrics().height());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));

        // What is typed next replaces the refused text.
        type(QStringLiteral("10"));
        press(dialog, Qt::Key_Return);
        QCOMPARE(fake.texts, (QStringList {QStringLiteral("zz"), QStringLiteral("10")}));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.address(), std::optional<std::uint64_t> {0x10});
    }

    void closingWithoutAnAddress_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("refusedFirst");
        QTest::newRow("Escape") << Ending::Escape << false;
        QTest::newRow("a click on Отмена") << Ending::ClickCancel << false;
        QTest::newRow("Escape after a refusal") << Ending::Escape << true;
    }

    void closingWithoutAnAddress()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, refusedFirst);
        ShownDialog shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.dialog));
        auto &[fake, dialog] = shown;

        type(refusedFirst ? QStringLiteral("zz") : QStringLiteral("10"));
        if (refusedFirst)
            press(dialog, Qt::Key_Return);
        end(dialog, ending);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.address(), std::nullopt);
        QCOMPARE(fake.texts.size(), refusedFirst ? 1 : 0);
    }

    // A check that throws ends only the press of Enter: the failure reaches the exception
    // display, and the dialog stays open for another try.
    void aFailingCheckKeepsTheDialogOpen()
    {
        tesmira::setExceptionDisplay(recordFailure);
        ShownDialog shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.dialog));
        auto &[fake, dialog] = shown;

        type(QStringLiteral("fail"));
        press(dialog, Qt::Key_Return);
        QCOMPARE(g_failures, QStringList {QStringLiteral("the check failed")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.address(), std::nullopt);

        lineEdit(dialog)->clear();
        type(QStringLiteral("10"));
        press(dialog, Qt::Key_Return);
        QCOMPARE(dialog.address(), std::optional<std::uint64_t> {0x10});
    }

    void askShowsTheDialogModally_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<std::optional<std::uint64_t>>("address");
        QTest::newRow("Enter") << Qt::Key_Return << std::optional<std::uint64_t> {0x10};
        QTest::newRow("Escape") << Qt::Key_Escape << std::optional<std::uint64_t> {};
    }

    // ask() answers once the dialog closes, and hands the activation back to its owner.
    void askShowsTheDialogModally()
    {
        QFETCH(Qt::Key, key);
        QFETCH(std::optional<std::uint64_t>, address);
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        FakeCheck fake;
        bool answered = false;
        QTimer::singleShot(0, &owner, [&] {
            // Whatever fails here, the dialog closes, so that ask() returns to fail the test.
            const auto close = qScopeGuard([] {
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            });
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->parentWidget(), &owner);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Перейти к адресу"));
            QVERIFY(
                QTest::qWaitFor([&] { return QApplication::focusWidget() == lineEdit(*dialog); }));
            type(QStringLiteral("10"));
            // Straight to the focused line edit: under Wine a key handed to the window here,
            // inside exec(), closed the dialog without ending exec().
            QTest::keyClick(QApplication::focusWidget(), key);
            answered = true;
        });

        QCOMPARE(GoToAddressDialog::ask(&owner, fake.check()), address);
        QVERIFY(answered);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));
    }
};

QTEST_MAIN(TestGoToAddressDialog)
#include "tst_go_to_address_dialog.moc"
