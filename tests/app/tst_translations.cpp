// Qt's own texts in the user's language: the open dialog speaks it where Qt's translations for it
// are installed (qt6-translations-l10n) and English where they are not; the program's own texts,
// Russian and the file layer's English messages, never change, and the window is never mirrored.

#include "test_support.hpp"

#include "app/translations.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QTranslator>

using testing::FormFixture;

namespace {

// Returns an empty string when the box or the button is absent, so the caller's comparison fails
// with a readable message instead of dereferencing null.
QString dialogButton(const QFileDialog *dialog, QDialogButtonBox::StandardButton which)
{
    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    return buttons && buttons->button(which) ? buttons->button(which)->text() : QString();
}

// Finds the label by its object name inside Qt's own dialog, so it depends on the dialog being
// built from Qt widgets.
QString dialogLabel(const QFileDialog *dialog, const char *name)
{
    const auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tesmira::initApplication();
        const QString russian
            = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        // A failure in initTestCase keeps the other tests from running, so a missing package is
        // reported once, by name, and not as wrong texts in the rows below.
        if (!QFile::exists(russian))
            QFAIL(
                qPrintable(russian + QStringLiteral(" is missing: install qt6-translations-l10n")));
    }

    void openDialogAndErrorBox_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("lookIn");

        QTest::newRow("Russian") << "ru_RU" << true << "Отмена"
                                 << "Перейти к:";
        QTest::newRow("English") << "en_US" << false << "Cancel"
                                 << "Look in:";
        QTest::newRow("C") << "C" << false << "Cancel"
                           << "Look in:";
        // For a language without a translation file no translator is returned, and the dialog
        // falls back to English just as for en_US and C.
        QTest::newRow("no translation installed") << "sv_SE" << false << "Cancel"
                                                  << "Look in:";
        QTest::newRow("right to left") << "he_IL" << true << "ביטול"
                                       << "חפש בתוך:";
    }

    void openDialogAndErrorBox()
    {
        QFETCH(QString, locale);
        QFETCH(bool, translated);
        QFETCH(QString, cancel);
        QFETCH(QString, lookIn);

        // The translator is installed before the form exists and outlives it. Its destructor takes
        // it out of the application, so the next row starts without this language.
        const std::unique_ptr<QTranslator> translator(
            tesmira::installQtTranslations(QLocale(locale)));
        QCOMPARE(translator != nullptr, translated);
        FormFixture f;
        tesmira::TMainForm &form = *f.form;

        f.open(QString()); // the dialog, cancelled
        const QFileDialog *dialog = f.openDialog()->dialog();
        QVERIFY(dialog);
        QCOMPARE(dialogButton(dialog, QDialogButtonBox::Cancel), cancel);
        QCOMPARE(dialogLabel(dialog, "lookInLabel"), lookIn);

        // The program's own texts stay as they are.
        QCOMPARE(form.windowTitle(), QStringLiteral("Тесмира"));
        QCOMPARE(f.fileMenu()->title(), QStringLiteral("Файл"));
        QCOMPARE(f.openItem()->text(), QStringLiteral("Открыть"));
        QCOMPARE(f.writeByteButton()->text(), QStringLiteral("Записать байт в файл"));
        // The cancelled dialog left no file open, so the write fails and brings up the error box
        // whose text and title are checked next.
        f.writeByteButton()->click();
        QCOMPARE(f.answerer.texts(), QStringList({"I/O error 103."}));
        QCOMPARE(f.answerer.boxes[0].title, tesmira::applicationTitle());

        // A right-to-left language leaves the controls where they are.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        // Qt derives the application's direction from the installed translation, so the Hebrew row
        // would turn the layout around if nothing held it left to right.
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
        QVERIFY(f.trackBar()->geometry().right() < f.grid()->geometry().left());
        // In a mirrored grid column 0 would sit at the right edge, so a left edge of 0 shows that
        // the cells keep their order too.
        QCOMPARE(f.grid()->visualRect(f.grid()->model()->index(0, 0)).left(), 0);
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
