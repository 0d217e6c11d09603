// The main window at start, its menu commands, the error box and the application title.

#include "test_support.hpp"

#include "datafile/data_file.hpp"
#include "view/native_file_name.hpp"
#include "view/open_command.hpp"
#include "widgets/guarded.hpp"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

using testing::FormFixture;

namespace {

// The box belongs to the main window: the window system keeps it above that window (so it has no
// taskbar button of its own), and it shows centred on it.
void checkOwnedByTheWindow(const testing::ShownBox &box, const tesmira::TMainForm &form)
{
    QCOMPARE(box.owner.data(), &form);
    QCOMPARE(box.transientParent.data(), form.windowHandle());
    const QPoint offset = box.centre - form.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("the box is centred %1, %2 away from the window's centre")
                            .arg(offset.x())
                            .arg(offset.y())));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    void startsWithABlankGridAndAGreyedTrackBar()
    {
        FormFixture f;
        tesmira::TMainForm &form = *f.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Тесмира"));
        QCOMPARE(f.row(0),
                 QStringList({"", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C",
                              "D", "E", "F", ""}));
        for (int row = 1; row < tesmira::StringGrid::RowCount; ++row)
            QCOMPARE(f.row(row), QStringList(tesmira::StringGrid::ColCount, QString()));
        QCOMPARE(f.selectLabel()->text(), QStringLiteral("SelectLabel"));
        QCOMPARE(f.editByteLabel()->text(), QStringLiteral("EditByteLabel"));
        QVERIFY(!f.trackBar()->isEnabled());
        QCOMPARE(f.trackBarPosition(), 0);
        QCOMPARE(f.trackBarMax(), 100);
        QCOMPARE(f.trackBar()->PageSize(), 2);
        QCOMPARE(f.grid()->Col(), 1);
        QCOMPARE(f.grid()->Row(), 1);
        QCOMPARE(QApplication::focusWidget(), f.grid());
        QCOMPARE(f.writeByteButton()->text(), QStringLiteral("Записать байт в файл"));
        QCOMPARE(f.writePageButton()->text(), QStringLiteral("Записать страницу в файл"));
        QVERIFY(f.writeByteButton()->isEnabled() && f.writePageButton()->isEnabled());
        QCOMPARE(form.SelectedOffset, 0u);
        QCOMPARE(form.NewByteValue, 0u);
        QVERIFY(!form.windowIcon().isNull());
    }

    // The window carries the icon in every size installed for the desktop; each size shows its
    // own picture (at 16 pixels the 16 x 16 one, not a larger one scaled down), a size between
    // two the next larger picture scaled down, and a larger size the largest picture.
    void windowIcon_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("shown");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size << size << size;
        QTest::newRow("between") << 20 << 32 << 20;
        QTest::newRow("larger than all") << 300 << 256 << 256;
    }

    void windowIcon()
    {
        QFETCH(int, asked);
        QFETCH(int, picture);
        QFETCH(int, shown);
        FormFixture f;
        const QIcon icon = f.form->windowIcon();
        QCOMPARE(icon.availableSizes(),
                 QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
        const QString file
            = QFINDTESTDATA(QStringLiteral("../../data/icons/tesmira-%1.png").arg(picture));
        QVERIFY(!file.isEmpty());
        const auto format = QImage::Format_ARGB32_Premultiplied;
        QImage expected = QImage(file).convertToFormat(format);
        if (shown != picture)
            expected = expected.scaled(shown, shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(shown, shown));
        QCOMPARE(icon.pixmap(asked).toImage().convertToFormat(format), expected);
    }

    void gridShowsEveryCellWithoutScrollBars()
    {
        FormFixture f;
        tesmira::StringGrid *grid = f.grid();
        QList<int> widths;
        for (int col = 0; col < tesmira::StringGrid::ColCount - 1; ++col)
            widths << grid->ColWidths(col);
        QCOMPARE(widths,
                 QList<int>({60, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}));
        // The text column grows for its rows only once a file is open; until then it is empty.
        QCOMPARE(grid->ColWidths(17), 142);
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
        QVERIFY(!grid->verticalScrollBar()->isVisible());
        const QRect last = grid->visualRect(grid->model()->index(16, 17));
        QVERIFY(grid->viewport()->rect().contains(last));
    }

    // Every control uses the window's font: the desktop's sans-serif at 8 points.
    void everyControlUsesTheWindowFont()
    {
        FormFixture f;
        const QFont font = f.form->font();
        QCOMPARE(font.pointSize(), 8);
        QCOMPARE(font.styleHint(), QFont::SansSerif);
        const QList<QWidget *> controls = f.form->findChildren<QWidget *>();
        for (const QWidget *control : controls)
            QCOMPARE(control->font(), font);
        QCOMPARE(f.fileMenu()->font(), font);
    }

    // The layout follows the height of "0" in the window's font (13 pixels at 96 dots per inch);
    // the grid's cells keep their sizes. Run once more with a larger font resolution.
    void layoutScale()
    {
        FormFixture f;
        const double scale = QFontMetrics(f.form->font()).height() / 13.0;
        const auto scaled = [scale](int length) { return qRound(length * scale); };
        const QWidget *client = f.form->centralWidget();
        QCOMPARE(client->size(), QSize(scaled(869), scaled(582)));
        QCOMPARE(f.grid()->geometry(), QRect(scaled(80), scaled(8), scaled(767), scaled(441)));
        QCOMPARE(f.trackBar()->geometry(), QRect(scaled(16), scaled(8), scaled(45), scaled(548)));
        QCOMPARE(f.writePageButton()->geometry(),
                 QRect(scaled(272), scaled(520), scaled(209), scaled(25)));
        QCOMPARE(f.editByteLabel()->pos(), QPoint(scaled(80), scaled(488)));
        // The cells grow only with the texts they need to show whole in the larger font.
        QVERIFY(f.grid()->ColWidths(0) >= 60);
        QVERIFY(f.grid()->ColWidths(1) >= 30);
        QVERIFY(f.grid()->RowHeights(1) >= 16);
        if (scale == 1) {
            QCOMPARE(f.grid()->ColWidths(0), 60);
            QCOMPARE(f.grid()->ColWidths(1), 30);
            QCOMPARE(f.grid()->RowHeights(1), 16);
        }
        // The run on the large screen must really have grown the font.
        QVERIFY(QGuiApplication::primaryScreen()->logicalDotsPerInch() == 96 || scale > 1.5);
    }

    // Shortcut keys and access letters: tst_menu_key.
    void fileMenuHoldsOpenSaveAsAndExit()
    {
        FormFixture f;
        const QList<QAction *> bar = f.mainMenu()->actions();
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar[0]->text(), QStringLiteral("Файл"));
        QStringList items;
        for (QAction *action : f.fileMenu()->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, QStringList({"Открыть", "Записать как...", "-", "Выход"}));
    }

    void saveAsDoesNothing()
    {
        FormFixture f;
        f.saveAsItem()->trigger();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        QCOMPARE(f.answerer.dialogsShown, 0);
        QVERIFY(f.answerer.boxes.isEmpty());

        f.openFile(QStringLiteral("a.bin"), "abc");
        const QString caption = f.form->windowTitle();
        const auto page = f.page();
        f.saveAsItem()->trigger();
        QCOMPARE(f.form->windowTitle(), caption);
        QCOMPARE(f.page(), page);
        QCOMPARE(f.answerer.dialogsShown, 1);
        QVERIFY(f.answerer.boxes.isEmpty());
    }

    void exitClosesTheWindow_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no file") << false;
        QTest::newRow("a file open, a cell edited") << true;
    }

    void exitClosesTheWindow()
    {
        QFETCH(bool, withFile);
        FormFixture f;
        if (withFile) {
            f.openFile(QStringLiteral("a.bin"), "abc");
            QTest::keyClick(f.grid(), Qt::Key_7);
        }
        f.exitItem()->trigger();
        QVERIFY(!f.form->isVisible());
        QVERIFY(f.answerer.boxes.isEmpty());
        if (withFile)
            QCOMPARE(testing::readBytes(f.path(QStringLiteral("a.bin"))), QByteArray("abc"));
    }

    void tabOrder()
    {
        FormFixture f;
        const QList<QWidget *> disabledOrder {f.writeByteButton(), f.writePageButton(), f.grid()};
        for (const QWidget *expected : disabledOrder) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.writePageButton());

        f.openFile(QStringLiteral("a.bin"), "abc");
        f.grid()->setFocus();
        QTest::keyClick(f.grid(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.trackBar());
        QTest::keyClick(f.trackBar(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.writeByteButton());
    }

    // Before any file is open, each write button shows the same box every time.
    void writeBeforeAnyFileShowsTheErrorBoxEveryTime()
    {
        FormFixture f;
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QCOMPARE(f.answerer.boxes.size(), 3);
        for (const testing::ShownBox &box : f.answerer.boxes) {
            QCOMPARE(box.text, QStringLiteral("I/O error 103."));
            QCOMPARE(box.title, QStringLiteral("tst_main_window"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.modality, Qt::ApplicationModal);
        }
        // The program goes on: the window still takes commands.
        f.openFile(QStringLiteral("a.bin"), "abc");
        QCOMPARE(f.cell(1, 1), QStringLiteral("61"));
    }

    // The box belongs to the main window whatever window is active or popup is open when the
    // failure comes: owned by another window or by none, it would show away from the window with
    // a taskbar button of its own.
    void errorBoxOwner_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("the main window active") << "main";
        QTest::newRow("another window active") << "other";
        QTest::newRow("the menu open") << "menu";
    }

    void errorBoxOwner()
    {
        QFETCH(QString, situation);
        FormFixture f;
        // Off the screen's centre, so that a box centred on the screen shows.
        f.form->move(40, 30);
        QWidget other;
        other.setGeometry(500, 400, 200, 100);
        if (situation == QStringLiteral("other")) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (situation == QStringLiteral("menu")) {
            f.fileMenu()->popup(f.form->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
        }
        tesmira::guarded([] { throw tesmira::EInOutError("I/O error 103", 103); });
        QCOMPARE(f.answerer.texts(), QStringList({"I/O error 103."}));
        checkOwnedByTheWindow(f.answerer.boxes[0], *f.form);
        QVERIFY(!f.fileMenu()->isVisible());
    }

    // A name typed into the open dialog and confirmed with Enter while the completion list shows
    // it: the list closes with the dialog, the window is active again with the focus in the grid,
    // and a failure's box belongs to the window.
    void typedNameWithTheCompletionList_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file that opens") << false << QString();
        QTest::newRow("a read-only file") << true << "File access denied.";
    }

    void typedNameWithTheCompletionList()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        FormFixture f;
        f.form->move(40, 30);
        const QString path = f.file(QStringLiteral("probe.bin"), "abc");
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        f.answerer.typeWithCompletionList = true;
        f.answerer.fileAnswers << path;
        f.openItem()->trigger();

        QCOMPARE(f.answerer.completionLists.size(), 1);
        QPointer<QWidget> list = f.answerer.completionLists[0];
        QVERIFY2(list, "the completion list never opened");
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        if (readOnly) {
            QCOMPARE(f.answerer.texts(), QStringList({message}));
            checkOwnedByTheWindow(f.answerer.boxes[0], *f.form);
            QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        } else {
            QVERIFY(f.answerer.boxes.isEmpty());
            // The name as the system's dialog gives it: with backslashes on Windows.
            QCOMPARE(f.form->accessibleName(),
                     tesmira::openedFileCaption(tesmira::nativeFileName(path), 3));
            QCOMPARE(f.cell(1, 1), QStringLiteral("61"));
        }
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == f.form.get(); }));
        QVERIFY(f.grid()->hasFocus());
    }

#ifdef _WIN32
    // As a Windows message box, the error box copies its caption, text and button with Ctrl+C,
    // each between dashed lines.
    void errorBoxCopiesItsText()
    {
        QGuiApplication::clipboard()->clear();
        QString copied;
        QTimer copier;
        copier.setInterval(2);
        connect(&copier, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            copier.stop();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box->button(QMessageBox::Ok)->click();
        });
        copier.start();
        tesmira::guarded([] { throw tesmira::EInOutError("I/O error 32", 32); });

        QStringList lines;
        for (const QString &line : copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("---")))
                lines << line.trimmed();
        }
        QCOMPARE(lines, QStringList({"tst_main_window", "I/O error 32.", "OK"}));
    }
#endif

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("digit") << "I/O error 32"
                               << "I/O error 32.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("colon") << "Name:"
                               << "Name:.";
        QTest::newRow("blank") << "Trailing "
                               << "Trailing ";
        QTest::newRow("comma, hyphen, parenthesis") << "a,-)"
                                                    << "a,-)";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("Cyrillic letter") << "Ошибка"
                                         << "Ошибка.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(tesmira::errorBoxText(message), shown);
    }

    // Any failure reaching the display is shown the same way, the full-stop rule included.
    void anyExceptionReachesTheBox()
    {
        FormFixture f;
        tesmira::guarded([] { throw tesmira::Exception("Ошибка чтения"); });
        tesmira::guarded([] { throw std::runtime_error("already ends."); });
        QCOMPARE(f.answerer.texts(),
                 QStringList({QStringLiteral("Ошибка чтения."), QStringLiteral("already ends.")}));
    }

    void applicationTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("mixed case") << "/opt/bin/AbcDef.exe"
                                    << "Abcdef";
        QTest::newRow("upper case") << "/opt/XYZ.EXE"
                                    << "Xyz";
        QTest::newRow("several full stops") << "/opt/a.b.exe"
                                            << "a";
        QTest::newRow("no extension") << "/usr/bin/tesmira"
                                      << "tesmira";
        QTest::newRow("full stop in a folder") << "/opt/v1.2/Prog"
                                               << "Prog";
        QTest::newRow("Cyrillic") << "/opt/ТЕСМИРА"
                                  << "Тесмира";
#ifdef _WIN32
        QTest::newRow("backslashes") << "C:\\Program Files\\Tesmira\\AbcDef.exe"
                                     << "Abcdef";
        QTest::newRow("slash after the last backslash") << "C:\\Tools\\x.y/XYZ.EXE"
                                                        << "Xyz";
#else
        QTest::newRow("backslash in a Linux name") << "/opt/Ab\\Cd.bin"
                                                   << "Ab\\cd";
#endif
    }

    void applicationTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(tesmira::titleFromExecutable(path), title);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
