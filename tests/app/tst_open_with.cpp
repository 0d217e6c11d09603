// Opening a file from outside the window: the file named on the command line, opened once the
// window shows, and a file dropped on the window.

#include "test_support.hpp"

#include "app/command_line.hpp"
#include "app/open_with.hpp"
#include "native_name.hpp"
#include "view/native_file_name.hpp"
#include "view/open_command.hpp"

#ifndef _WIN32
#include "started_in.hpp"
#endif

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

using testing::FormFixture;

using testing::native;

namespace {

// Bytes 41h, 42h, ... 5Ah, 41h, ...: letters, so that every row's text is readable.
QByteArray letters(qsizetype length)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

#ifndef _WIN32
// A file whose name is any bytes, which no QString can name.
void makeFileNamed(const QByteArray &name, const QByteArray &bytes)
{
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(handle != -1);
    QCOMPARE(::write(handle, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(handle);
}

// A drag's list of addresses as the window system hands it over, read from the dragging program
// as that wrote it (QMimeData's own setData() would rewrite it).
class AddressList : public QMimeData
{
public:
    explicit AddressList(QByteArray list)
        : m_list(std::move(list))
    { }

    [[nodiscard]] bool hasFormat(const QString &type) const override { return type == listType; }
    [[nodiscard]] QStringList formats() const override { return {listType}; }

protected:
    [[nodiscard]] QVariant retrieveData(const QString &type, QMetaType /*wanted*/) const override
    {
        return type == listType ? QVariant(m_list) : QVariant();
    }

private:
    inline static const QString listType = QStringLiteral("text/uri-list");
    QByteArray m_list;
};

QByteArray bytesOf(const QByteArray &name)
{
    const int handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    QByteArray bytes(4096, '\0');
    const ssize_t count = handle == -1 ? 0 : ::read(handle, bytes.data(), 4096);
    if (handle != -1)
        ::close(handle);
    bytes.resize(std::max<qsizetype>(count, 0));
    return bytes;
}
#endif

QList<QStringList> shownLetters(qint64 size)
{
    return testing::shownPage(0, size, [](qint64 offset) { return char('A' + offset % 26); });
}

// The caption that names the file at `path`, as the window's name for a screen reader holds it
// whole; its title may be shortened to fit the title bar (tst_open_paging).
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
    void opensTheFileNamedOnTheCommandLine()
    {
        FormFixture f;
        const QString path = f.file(QStringLiteral("named.bin"), letters(300));
        const tesmira::CommandLine line
            = tesmira::readCommandLine({native("tesmira"), tesmira::nativeFileName(path)});
        QCOMPARE(line.kind, tesmira::CommandLine::Kind::Window);

        tesmira::openSoon(*f.form, line.fileName);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        TESMIRA_TRY_COMPARE(f.form->accessibleName(), openedCaption(path, 300));
        QCOMPARE(f.page(), shownLetters(300));
        QVERIFY(f.trackBar()->isEnabled());
        QCOMPARE(f.trackBarMax(), 299);
        QCOMPARE(f.trackBarPosition(), 0);
        QCOMPARE(f.trackBar()->PageSize(), 32);
        QCOMPARE(f.openDialog()->FileName, QDir::toNativeSeparators(path));
        QCOMPARE(f.answerer.texts(), QStringList());
    }

#ifndef _WIN32
    // A relative name means what it means to the system in the folder the program started in,
    // wherever the working folder is by then: ".", "..", symbolic links and a trailing "/"
    // resolved by the system, never as text. The caption names it after that folder's path, as
    // it was given; a name the system refuses gets its error box and leaves the caption.
    void relativeNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("box");
        QTest::newRow("in the start folder") << QByteArray("t.bin") << 10 << QString();
        QTest::newRow("dot") << QByteArray("./t.bin") << 10 << QString();
        QTest::newRow("up and down again") << QByteArray("../start/t.bin") << 10 << QString();
        QTest::newRow("dot-dot after a symbolic link: where the link leads")
            << QByteArray("link/../t.bin") << 40 << QString();
        QTest::newRow("a trailing slash after a file")
            << QByteArray("t.bin/") << 0 << QStringLiteral("Invalid filename.");
        QTest::newRow("dot-dot after a missing folder")
            << QByteArray("nothere/../t.bin") << 0 << QStringLiteral("Invalid filename.");
        QTest::newRow("a missing file")
            << QByteArray("missing.bin") << 0 << QStringLiteral("File not found.");
    }

    void relativeNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, size);
        QFETCH(QString, box);
        FormFixture f;
        QDir root(f.folder.path());
        QVERIFY(root.mkpath(QStringLiteral("start/real/sub")));
        QVERIFY(root.mkpath(QStringLiteral("elsewhere")));
        f.file(QStringLiteral("start/t.bin"), letters(10));
        f.file(QStringLiteral("start/real/t.bin"), letters(40));
        // The same names in the working folder, which is not where relative names lead.
        f.file(QStringLiteral("elsewhere/t.bin"), letters(20));
        QVERIFY(QFile::link(QStringLiteral("real/sub"), f.path(QStringLiteral("start/link"))));
        const testing::StartedIn startedIn(f.path(QStringLiteral("start")),
                                           f.path(QStringLiteral("elsewhere")));

        tesmira::openSoon(*f.form, native(name));
        if (box.isEmpty()) {
            TESMIRA_TRY_COMPARE(f.form->accessibleName(),
                                openedCaption(f.path(QStringLiteral("start/") + name), size));
            QCOMPARE(f.page(), shownLetters(size));
        } else {
            TESMIRA_TRY_COMPARE(f.answerer.texts(), QStringList {box});
            QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        }
    }

    // A start folder deleted before the program started has no path: a relative name is shown
    // as it was given, and leads to nothing, never to a name under the root.
    void relativeNameInADeletedStartFolder()
    {
        FormFixture f;
        const QString path = f.file(QStringLiteral("x.bin"), letters(10));
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("gone")));
        const testing::StartedIn startedIn(f.path(QStringLiteral("gone")), f.folder.path(), true);
        // Joined to no path at all, this name would be the fixture's.
        const QByteArray name = QFile::encodeName(path).mid(1);
        const tesmira::NativeFileName relative = native(name);

        tesmira::openSoon(*f.form, relative);
        TESMIRA_TRY_COMPARE(f.answerer.texts(), QStringList {QStringLiteral("Invalid filename.")});
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        QCOMPARE(tesmira::openedFileCaption(relative, 10),
                 QStringLiteral("Открыт файл %1 размер 10 байт").arg(QString::fromUtf8(name)));
    }

    // A name that is not UTF-8 reaches the system byte for byte: its own file opens and takes
    // the written byte, not the file whose name its text would spell (U+FFFD in place of the
    // byte); the caption shows the byte's code, and the open dialog, which no text could point
    // at it, starts without a name.
    void nameThatIsNotUtf8()
    {
        FormFixture f;
        const QByteArray folder = QFile::encodeName(f.folder.path());
        const QByteArray ownName = folder + "/\xFF.bin";
        const QByteArray textName = folder + "/\xEF\xBF\xBD.bin";
        makeFileNamed(ownName, letters(30));
        makeFileNamed(textName, letters(50));
        f.openDialog()->FileName = f.path(QStringLiteral("earlier.bin"));

        tesmira::openSoon(*f.form, native(ownName));
        TESMIRA_TRY_COMPARE(
            f.form->accessibleName(),
            QStringLiteral("Открыт файл %1/<0xFF>.bin размер 30 байт").arg(f.folder.path()));
        QVERIFY(f.form->windowTitle().endsWith(QStringLiteral(" размер 30 байт")));
        QCOMPARE(f.openDialog()->FileName, QString());
        f.typeInto(1, 1, QStringLiteral("7A"));
        f.writeByteButton()->click();
        QCOMPARE(f.answerer.texts(), QStringList());
        QCOMPARE(bytesOf(ownName).left(2), QByteArray("zB"));
        QCOMPARE(bytesOf(textName), letters(50));
    }
#endif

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
        QCOMPARE(f.form->accessibleName(), openedCaption(first, 40));
        if (taken)
            QCOMPARE(outcome.action, Qt::CopyAction);
        QTest::qWait(50);
        if (what == Carried::OneFile) {
            TESMIRA_TRY_COMPARE(f.form->accessibleName(),
                                openedCaption(f.path("dropped.bin"), 300));
            QCOMPARE(f.page(), shownLetters(300));
            QCOMPARE(f.trackBarMax(), 299);
            QCOMPARE(f.openDialog()->FileName, QDir::toNativeSeparators(f.path("dropped.bin")));
        } else {
            QCOMPARE(f.form->accessibleName(), openedCaption(first, 40));
            QCOMPARE(f.page(), page);
        }
        TESMIRA_TRY_COMPARE(f.answerer.texts(), box.isEmpty() ? QStringList() : QStringList {box});
    }

#ifndef _WIN32
    // A drag's list of addresses as the dragging program wrote it: one file of this machine
    // opens under the name its address spells byte for byte; any other list is refused.
    void droppedAddresses_data()
    {
        QTest::addColumn<QByteArray>("addresses");
        QTest::addColumn<QByteArray>("opened");
        QTest::addColumn<QString>("shown");
        const QByteArray none {};
        QTest::newRow("not UTF-8")
            << QByteArray("file://%1/%FF.bin\r\n") << QByteArray("\xFF.bin") << "<0xFF>.bin";
        QTest::newRow("localhost")
            << QByteArray("file://localhost%1/%FF.bin") << QByteArray("\xFF.bin") << "<0xFF>.bin";
        QTest::newRow("capitals, a comment, no authority")
            << QByteArray("# from a file manager\r\nFILE:%1/plain%20name.bin")
            << QByteArray("plain name.bin") << "plain name.bin";
        QTest::newRow("LOCALHOST, and a query and fragment that are no part of the path")
            << QByteArray("file://LOCALHOST%1/plain%20name.bin?x#y") << QByteArray("plain name.bin")
            << "plain name.bin";
        QTest::newRow("another host")
            << QByteArray("file://elsewhere%1/plain%20name.bin") << none << QString();
        QTest::newRow("two files")
            << QByteArray("file://%1/plain%20name.bin\r\nfile://%1/%FF.bin\r\n") << none
            << QString();
        QTest::newRow("a stray percent sign")
            << QByteArray("file://%1/plain%2.bin") << none << QString();
        QTest::newRow("a web address")
            << QByteArray("https://localhost%1/plain%20name.bin") << none << QString();
        QTest::newRow("a folder") << QByteArray("file://%1") << none << QString();
    }

    void droppedAddresses()
    {
        QFETCH(QByteArray, addresses);
        QFETCH(QByteArray, opened);
        QFETCH(QString, shown);
        FormFixture f;
        tesmira::acceptFileDrops(*f.form);
        const QByteArray folder = QFile::encodeName(f.folder.path());
        makeFileNamed(folder + "/\xFF.bin", letters(30));
        makeFileNamed(folder + "/\xEF\xBF\xBD.bin", letters(50));
        makeFileNamed(folder + "/plain name.bin", letters(20));
        const AddressList data(QByteArray(addresses).replace("%1", folder.toPercentEncoding("/")));

        const DropOutcome outcome
            = dragAndDrop(*f.form, data, overCell(f, 2, 2), Qt::CopyAction | Qt::LinkAction);
        QCOMPARE(outcome.dropAccepted, !opened.isEmpty());
        if (opened.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
            return;
        }
        const int size = int(QFileInfo(f.path(QStringLiteral("plain name.bin"))).size());
        TESMIRA_TRY_COMPARE(f.form->accessibleName(),
                            QStringLiteral("Открыт файл %1/%2 размер %3 байт")
                                .arg(f.folder.path(), shown)
                                .arg(opened == "\xFF.bin" ? 30 : size));
        QCOMPARE(f.answerer.texts(), QStringList());
    }
#endif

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
        if (action == Qt::IgnoreAction)
            QCOMPARE(f.form->windowTitle(), QStringLiteral("Тесмира"));
        else
            TESMIRA_TRY_COMPARE(f.form->accessibleName(),
                                openedCaption(f.path(QStringLiteral("dropped.bin")), 300));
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
        TESMIRA_TRY_COMPARE(f.form->accessibleName(), openedCaption(f.path("dropped.bin"), 300));
        QCOMPARE(f.cell(3, 2), QStringLiteral("53"));
        QCOMPARE(f.answerer.texts(), QStringList());
    }
};

QTEST_MAIN(TestOpenWith)

#include "tst_open_with.moc"
