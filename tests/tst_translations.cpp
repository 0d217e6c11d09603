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

// A missing button box or button gives an empty string, so the caller's comparison fails with a
// readable message instead of dereferencing null.
QString dialogButton(const QFileDialog *dialog, QDialogButtonBox::StandardButton which)
{
    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    return buttons && buttons->button(which) ? buttons->button(which)->text() : QString();
}

// The name is the object name Qt gives the label inside its own file dialog; it is not a
// translated text, so it finds the label in any language.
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
        // A failure in initTestCase stops the whole run, so a missing package is reported once by
        // name rather than as wrong texts in the Russian row.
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
        // English needs no translator because Qt's source texts are English already; a null result
        // is the expected outcome, as it is for the rows with C and Swedish.
        QTest::newRow("English") << "en_US" << false << "Cancel"
                                 << "Look in:";
        QTest::newRow("C") << "C" << false << "Cancel"
                           << "Look in:";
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

        // The translator must be in place before the fixture builds the form and its dialog. Being
        // declared first, it also outlives them, and its destruction removes it from the
        // application, so the next row starts untranslated.
        const std::unique_ptr<QTranslator> translator(
            tesmira::installQtTranslations(QLocale(locale)));
        QCOMPARE(translator != nullptr, translated);
        FormFixture f;
        tesmira::TMainForm &form = *f.form;

        f.open(QString()); // the dialog, cancelled
        const QFileDialog *dialog = form.OpenDialog->dialog();
        // The checks below read the dialog's child widgets after it was cancelled, so it must
        // still exist.
        QVERIFY(dialog);
        QCOMPARE(dialogButton(dialog, QDialogButtonBox::Cancel), cancel);
        QCOMPARE(dialogLabel(dialog, "lookInLabel"), lookIn);

        // The program's own texts stay as they are.
        QCOMPARE(form.windowTitle(), QStringLiteral("Тесмира"));
        QCOMPARE(form.N1->title(), QStringLiteral("Файл"));
        QCOMPARE(form.N2->text(), QStringLiteral("Открыть"));
        QCOMPARE(form.WriteByteButton->text(), QStringLiteral("Записать байт в файл"));
        form.WriteByteButton->click();
        // A failed comparison leaves the function, so boxes[0] is read only once exactly one
        // recorded text has matched.
        QCOMPARE(f.answerer.texts(), QStringList({"I/O error 103."}));
        QCOMPARE(f.answerer.boxes[0].title, tesmira::applicationTitle());

        // A right-to-left language leaves the controls where they are.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
        // Mirroring would swap the two, putting the bar to the right of the grid. This matters in
        // the Hebrew row.
        QVERIFY(form.TrackBar->geometry().right() < form.StringGrid->geometry().left());
        // The first column must start at the left edge of the grid's viewport; a mirrored view
        // would place it at the right.
        QCOMPARE(form.StringGrid->visualRect(form.StringGrid->model()->index(0, 0)).left(), 0);
    }
};

// Unlike a test of plain arithmetic, this one shows widgets, so the macro has to create an
// application object before the slots run.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
