// Opening a file from outside the window: the file named on the command line, opened once the
// window shows, and a file dropped on the window.

#include "test_support.hpp"

#include "app/command_line.hpp"
#include "app/open_with.hpp"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

using testing::FormFixture;

namespace {

// Bytes 41h, 42h, ... 5Ah, 41h, ...: letters, so that every row's text is readable.
QByteArray letters(qsizetype length)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

QList<QStringList> shownLetters(qint64 size)
{
    return testing::shownPage(0, size, [](qint64 offset) { return char('A' + offset % 26); });
}

QString openedCaption(const QString &path, qint64 size)
{
    return QStringLiteral("Открыт файл %1 размер %2 байт")
        .arg(QDir::toNativeSeparators(path))
        .arg(size);
}

// What a drag carries.
enum class Carried { OneFile, TwoFiles, Folder, Text, WebAddress, VanishedFile };

QMimeData *carried(Carried what, FormFixture &f)
{
    auto *data = new QMimeData;
    switch (what) {
    case Carried::OneFile:
        data->setUrls({QUrl::fromLocalFile(f.file(QStringLiteral("dropped.bin"), letters(300)))});
        break;
    case Carried::TwoFiles:
        data->setUrls({QUrl::fromLocalFile(f.file(QStringLiteral("one.bin"), letters(10))),
                       QUrl::fromLocalFile(f.file(QStringLiteral("two.bin"), letters(20)))});
        break;
    case Carried::Folder:
        QDir(f.folder.path()).mkdir(QStringLiteral("folder"));
        data->setUrls({QUrl::fromLocalFile(f.path(QStringLiteral("folder")))});
        break;
    case Carried::Text:
        data->setText(f.file(QStringLiteral("named.bin"), letters(10)));
        break;
    case Carried::WebAddress:
        data->setUrls({QUrl(QStringLiteral("https://example.org/a.bin"))});
        break;
    case Carried::VanishedFile:
        data->setUrls({QUrl::fromLocalFile(f.path(QStringLiteral("vanished.bin")))});
        break;
    }
    return data;
}

// The middle of the grid's cell at `col`, `row`, in the window's coordinates.
QPoint overCell(const testing::FormFixture &f, int col, int row)
{
    const tesmira::StringGrid &grid = *f.grid();
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    return grid.viewport()->mapTo(f.form.get(), cell.center());
}

// A drag entering the window at `place` and moving there, then dropped when the window accepted
// it and leaving otherwise, as the window system sends them. Returns what the window answered.
struct DropOutcome
{
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

DropOutcome dragAndDrop(tesmira::TMainForm &form, const QMimeData &data, QPoint place,
                        Qt::DropActions offered)
{
    QWindow *window = form.windowHandle();
    DropOutcome outcome;
    QDragEnterEvent enter(place, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    outcome.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(place + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return outcome;
    }
    QDropEvent drop(QPointF(place + QPoint(1, 1)), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    outcome.dropAccepted = drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

} // namespace

Q_DECLARE_METATYPE(Carried)

class TestOpenWith : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // The file of the command line opens once the event loop runs, as the Open command opens a
    // chosen file: the caption with the whole path, the track bar over the file, its first page;
    // the open dialog then starts with that name.
    void opensTheFileNamedOnTheCommandLine_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("workingDirectory");
        QTest::newRow("absolute") << "%1/named.bin"
                                  << "/";
        QTest::newRow("relative") << "named.bin"
                                  << "%1";
        QTest::newRow("relative, up and down") << "../sub/../named.bin"
                                               << "%1/sub";
    }

    void opensTheFileNamedOnTheCommandLine()
    {
        QFETCH(QString, argument);
        QFETCH(QString, workingDirectory);
        FormFixture f;
        const QString path = f.file(QStringLiteral("named.bin"), letters(300));
        QDir(f.folder.path()).mkdir(QStringLiteral("sub"));
        const tesmira::CommandLine line
            = tesmira::readCommandLine({QStringLiteral("tesmira"), argument.arg(f.folder.path())},
                                       workingDirectory.arg(f.folder.path()));
        QCOMPARE(line.kind, tesmira::CommandLine::Kind::Window);

        tesmira::openSoon(*f.form, line.fileName);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        TESMIRA_TRY_COMPARE(f.form->windowTitle(), openedCaption(path, 300));
        QCOMPARE(f.page(), shownLetters(300));
        QVERIFY(f.trackBar()->isEnabled());
        QCOMPARE(f.trackBarMax(), 299);
        QCOMPARE(f.trackBarPosition(), 0);
        QCOMPARE(f.trackBar()->PageSize(), 32);
        QCOMPARE(f.openDialog()->FileName, QDir::toNativeSeparators(path));
        QCOMPARE(f.answerer.texts(), QStringList());
    }

    // A file that cannot be opened: the error box over the shown window with the file layer's
    // message, and the window as after a failed Open, its caption the title.
    void failureShowsTheBoxInTheWindow()
    {
        FormFixture f;
        const QString missing = QDir::toNativeSeparators(f.path(QStringLiteral("missing.bin")));
        tesmira::openSoon(*f.form, missing);
        TESMIRA_TRY_COMPARE(f.answerer.boxes.size(), 1);
        const testing::ShownBox &box = f.answerer.boxes.front();
        QCOMPARE(box.text, QStringLiteral("File not found."));
        QCOMPARE(box.title, tesmira::applicationTitle());
        QCOMPARE(box.owner.data(), f.form.get());
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        QVERIFY(!f.trackBar()->isEnabled());
        QCOMPARE(f.row(1), QStringList(tesmira::StringGrid::ColCount, QString()));
    }

    // What a drag carries, as a file manager or an editor gives it: one file opens on the drop,
    // after the drop has returned to the dragging program; anything else is refused without a
    // box and leaves the window as it was.
    void drop_data()
    {
        QTest::addColumn<Carried>("what");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("box");
        QTest::newRow("one file") << Carried::OneFile << true << QString();
        QTest::newRow("two files") << Carried::TwoFiles << false << QString();
        QTest::newRow("a folder") << Carried::Folder << false << QString();
        QTest::newRow("text") << Carried::Text << false << QString();
        QTest::newRow("a web address") << Carried::WebAddress << false << QString();
        QTest::newRow("a file gone before the drop")
            << Carried::VanishedFile << true << QStringLiteral("File not found.");
    }

    void drop()
    {
        QFETCH(Carried, what);
        QFETCH(bool, taken);
        QFETCH(QString, box);
        FormFixture f;
        tesmira::acceptFileDrops(*f.form);
        const QString first = f.openFile(QStringLiteral("first.bin"), letters(40));
        const auto page = f.page();
        const std::unique_ptr<QMimeData> data(carried(what, f));

        const DropOutcome outcome = dragAndDrop(*f.form, *data, overCell(f, 3, 2),
                                                Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QCOMPARE(outcome.enterAccepted, taken);
        QCOMPARE(outcome.dropAccepted, taken);
        QCOMPARE(f.form->windowTitle(), openedCaption(first, 40));
        if (taken)
            QCOMPARE(outcome.action, Qt::CopyAction);
        QTest::qWait(50);
        if (what == Carried::OneFile) {
            TESMIRA_TRY_COMPARE(f.form->windowTitle(), openedCaption(f.path("dropped.bin"), 300));
            QCOMPARE(f.page(), shownLetters(300));
            QCOMPARE(f.trackBarMax(), 299);
            QCOMPARE(f.openDialog()->FileName, QDir::toNativeSeparators(f.path("dropped.bin")));
        } else {
            QCOMPARE(f.form->windowTitle(), openedCaption(first, 40));
            QCOMPARE(f.page(), page);
        }
        TESMIRA_TRY_COMPARE(f.answerer.texts(), box.isEmpty() ? QStringList() : QStringList {box});
    }

    // A dragging program that offers only to move its file is refused: the move would delete
    // the file once dropped. One that offers only a link is taken with a link.
    void dropActions_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("action");
        QTest::newRow("copy") << int(Qt::CopyAction) << int(Qt::CopyAction);
        QTest::newRow("copy or move")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
        QTest::newRow("link or move")
            << int(Qt::LinkAction | Qt::MoveAction) << int(Qt::LinkAction);
        QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::IgnoreAction);
    }

    void dropActions()
    {
        QFETCH(int, offered);
        QFETCH(int, action);
        FormFixture f;
        tesmira::acceptFileDrops(*f.form);
        const std::unique_ptr<QMimeData> data(carried(Carried::OneFile, f));
        const DropOutcome outcome
            = dragAndDrop(*f.form, *data, overCell(f, 1, 1), Qt::DropActions(offered));
        QCOMPARE(outcome.dropAccepted, action != Qt::IgnoreAction);
        if (outcome.dropAccepted)
            QCOMPARE(int(outcome.action), action);
        const QString caption = action == Qt::IgnoreAction
            ? QStringLiteral("Тесмира")
            : openedCaption(f.path(QStringLiteral("dropped.bin")), 300);
        TESMIRA_TRY_COMPARE(f.form->windowTitle(), caption);
        QCOMPARE(f.answerer.texts(), QStringList());
    }

    // A file dropped while a cell's editor is open opens too, and the editor takes nothing of
    // the drag: the window answers drags before its controls do.
    void dropOverTheOpenEditor()
    {
        FormFixture f;
        tesmira::acceptFileDrops(*f.form);
        f.openFile(QStringLiteral("first.bin"), letters(40));
        f.typeInto(3, 2, QStringLiteral("7"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        const std::unique_ptr<QMimeData> data(carried(Carried::OneFile, f));
        const DropOutcome outcome = dragAndDrop(*f.form, *data, overCell(f, 3, 2), Qt::CopyAction);
        QVERIFY(outcome.dropAccepted);
        QCOMPARE(editor->text(), QStringLiteral("7"));
        TESMIRA_TRY_COMPARE(f.form->windowTitle(), openedCaption(f.path("dropped.bin"), 300));
        QCOMPARE(f.cell(3, 2), QStringLiteral("53"));
        QCOMPARE(f.answerer.texts(), QStringList());
    }
};

QTEST_MAIN(TestOpenWith)

#include "tst_open_with.moc"
