// Writing a byte or the whole page back into the file from the main window.

#include "test_support.hpp"

#include "datafile/data_file.hpp"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <cerrno>
#include <csignal>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

using testing::FormFixture;

namespace {

const QByteArray twentyBytes("ABCDEFGHIJKLMNOPQRST");

#ifndef Q_OS_WIN
// A write call that succeeds a set number of times, then fails as a full disk does.
int g_writesLeft = 0;
ssize_t writeThenFail(int fd, const void *buffer, size_t count)
{
    if (g_writesLeft-- > 0)
        return ::write(fd, buffer, count);
    errno = ENOSPC;
    return -1;
}

// What another program does to the name of the open file data.bin in the folder dir.
enum class NameChange { RenamedAway, Replaced, FolderRenamed, UnlinkedWithHardLinkKept };

// Set in the child run of writePastTheFileSizeLimit, which runs under the limit.
constexpr char underLimitVariable[] = "TST_WRITE_BACK_UNDER_FILE_SIZE_LIMIT";
constexpr rlim_t fileSizeLimit = 20;
#endif

} // namespace

#ifndef Q_OS_WIN
Q_DECLARE_METATYPE(NameChange)
#endif

class TestWriteBack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // With nothing selected or entered, the single write puts 00h at offset 0.
    void singleWriteBeforeAnyEdit()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), QByteArray(1, '\0') + twentyBytes.mid(1));
        QCOMPARE(f.cell(1, 1), QStringLiteral("00"));
        QCOMPARE(f.cell(17, 1).at(0), QChar(0));
    }

    void singleWriteOfATypedValue()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(4, 1, QStringLiteral("7a"));
        // The click takes the focus from the editor, which settles the value before the write.
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QByteArray expected = twentyBytes;
        expected[3] = '\x7A';
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(4, 1), QStringLiteral("7A"));
        QCOMPARE(f.form->EditByteLabel->text(), QStringLiteral("Новое значение байта 7Ah"));
        QCOMPARE(f.form->SelectLabel->text(), QStringLiteral("Выделен байт 000003h"));

        // The same byte goes to the same place again.
        testing::writeBytes(path, twentyBytes);
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QCOMPARE(testing::readBytes(path), expected);
    }

    // A blank cell past the end: the file grows by one byte, which stays out of view.
    void singleWritePastTheEnd()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(5, 2, QStringLiteral("5e"));
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), twentyBytes + '\x5E');
        QCOMPARE(f.cell(5, 2), QStringLiteral(" "));
        QCOMPARE(f.form->TrackBar->Max(), 19);
    }

    // The text column stands for the first byte of the next row.
    void singleWriteFromTheTextColumn()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.clickCell(17, 1);
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QByteArray expected = twentyBytes;
        expected[16] = '\0';
        QCOMPARE(testing::readBytes(path), expected);
    }

    // Values typed into other cells and not written vanish; only the selected offset changes.
    void singleWriteDiscardsOtherTypedValues()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(1, 1, QStringLiteral("11"));
        f.typeInto(2, 1, QStringLiteral("22"));
        f.clickCell(3, 1);
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QByteArray expected = twentyBytes;
        expected[2] = '\x22';
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(1, 1), QStringLiteral("41"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("42"));
        QCOMPARE(f.cell(3, 1), QStringLiteral("22"));
    }

    void pageWriteOfAnUnchangedPage()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        const auto page = f.page();
        QTest::mouseClick(f.form->WritePageButton, Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), twentyBytes);
        QCOMPARE(f.page(), page);
    }

    // Edited cells are converted; cells past the end, the text column and the address column
    // are never written.
    void pageWriteOfEditedCells()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(2, 1, QStringLiteral("zz"));
        f.typeInto(3, 1, QStringLiteral("1FF"));
        f.typeInto(17, 1, QStringLiteral("00"));
        f.typeInto(6, 2, QStringLiteral("66"));
        f.typeInto(1, 3, QStringLiteral("77"));
        QTest::mouseClick(f.form->WritePageButton, Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QByteArray expected = twentyBytes;
        expected[1] = '\0';
        expected[2] = '\xFF';
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(2, 1), QStringLiteral("00"));
        QCOMPARE(f.cell(3, 1), QStringLiteral("FF"));
        QCOMPARE(f.cell(6, 2), QStringLiteral(" "));
        QCOMPARE(f.cell(17, 1).size(), 16);
    }

    // Before any file is open both buttons fail at once and the grid keeps its texts.
    void writesBeforeAnyFile_data()
    {
        QTest::addColumn<bool>("page");
        QTest::newRow("single write") << false;
        QTest::newRow("page write") << true;
    }

    void writesBeforeAnyFile()
    {
        QFETCH(bool, page);
        FormFixture f;
        f.typeInto(1, 1, QStringLiteral("ab"));
        QTest::mouseClick(page ? f.form->WritePageButton : f.form->WriteByteButton, Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 103.")});
        QCOMPARE(f.cell(1, 1), QStringLiteral("ab"));
        QCOMPARE(f.cell(0, 1), QString());
    }

    // The Linux file layer's faults: a failing system call, a full device, a file deleted,
    // renamed or replaced while open (Windows refuses all three), a file-size limit.
#ifndef Q_OS_WIN
    // A failure in the middle of a page write: the bytes before it are written, the ones after
    // it are not, and the grid keeps what the user typed.
    void failureInTheMiddleOfAPageWrite()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(1, 1, QStringLiteral("f1"));
        f.typeInto(2, 1, QStringLiteral("f2"));
        f.typeInto(5, 1, QStringLiteral("f5"));
        tesmira::SystemCalls calls = tesmira::SystemCalls::posix();
        calls.write = writeThenFail;
        f.form->DataFile.setSystemCalls(calls);
        g_writesLeft = 3;

        QTest::mouseClick(f.form->WritePageButton, Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 112.")});
        QCOMPARE(testing::readBytes(path), QByteArray("\xF1\xF2") + twentyBytes.mid(2));
        QCOMPARE(f.cell(1, 1), QStringLiteral("f1"));
        QCOMPARE(f.cell(5, 1), QStringLiteral("f5"));
    }

    // A full device refuses the write with its own error number.
    void diskFull()
    {
        FormFixture f;
        f.open(QStringLiteral("/dev/full"));
        QVERIFY(f.answerer.boxes.isEmpty());
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 112.")});
    }

    // A file deleted by another program while open: nothing is reported as written.
    void writeAfterTheFileWasDeleted()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        QVERIFY(QFile::remove(path));
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QTest::mouseClick(f.form->WritePageButton, Qt::LeftButton);
        QCOMPARE(
            f.answerer.texts(),
            QStringList({QStringLiteral("File not found."), QStringLiteral("File not found.")}));
        QCOMPARE(f.cell(1, 1), QStringLiteral("41"));
    }

    // Another program renamed, replaced or unlinked the name: neither write reaches the file
    // the caption no longer names, nor the new file under that name; paging shows the open file.
    void writeAfterTheNameChanged_data()
    {
        QTest::addColumn<NameChange>("change");
        QTest::addColumn<bool>("page");
        QTest::addColumn<QString>("openFileNowAt");
        QTest::addColumn<QString>("newFile");
        const struct
        {
            const char *name;
            NameChange change;
            const char *openFileNowAt;
            const char *newFile;
        } changes[] = {
            {"renamed to a backup name", NameChange::RenamedAway, "dir/data.bin~", ""},
            {"replaced", NameChange::Replaced, "dir/data.bin~", "dir/data.bin"},
            {"folder renamed", NameChange::FolderRenamed, "moved/data.bin", ""},
            {"name unlinked, another hard link kept", NameChange::UnlinkedWithHardLinkKept,
             "dir/other.bin", ""},
        };
        for (const auto &change : changes) {
            for (const bool page : {false, true}) {
                QTest::addRow("%s, %s write", change.name, page ? "page" : "byte")
                    << change.change << page << QString::fromLatin1(change.openFileNowAt)
                    << QString::fromLatin1(change.newFile);
            }
        }
    }

    void writeAfterTheNameChanged()
    {
        QFETCH(NameChange, change);
        QFETCH(bool, page);
        QFETCH(QString, openFileNowAt);
        QFETCH(QString, newFile);
        FormFixture f;
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("dir")));
        const QString path = f.openFile(QStringLiteral("dir/data.bin"), twentyBytes);
        f.typeInto(2, 1, QStringLiteral("7a"));

        switch (change) {
        case NameChange::RenamedAway:
            QVERIFY(QFile::rename(path, f.path(QStringLiteral("dir/data.bin~"))));
            break;
        case NameChange::Replaced:
            QVERIFY(QFile::rename(path, f.path(QStringLiteral("dir/data.bin~"))));
            testing::writeBytes(path, "new");
            break;
        case NameChange::FolderRenamed:
            QVERIFY(QDir(f.folder.path()).rename(QStringLiteral("dir"), QStringLiteral("moved")));
            break;
        case NameChange::UnlinkedWithHardLinkKept:
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                            QFile::encodeName(f.path(QStringLiteral("dir/other.bin"))).constData()),
                     0);
            QVERIFY(QFile::remove(path));
            break;
        }

        QTest::mouseClick(page ? f.form->WritePageButton : f.form->WriteByteButton, Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("File not found.")});
        QCOMPARE(testing::readBytes(f.path(openFileNowAt)), twentyBytes);
        if (!newFile.isEmpty())
            QCOMPARE(testing::readBytes(f.path(newFile)), QByteArray("new"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("7a"));

        f.trackBarKey(Qt::Key_Home);
        QCOMPARE(f.cell(2, 1), QStringLiteral("42"));
        QCOMPARE(f.answerer.boxes.size(), 1);
    }

    // Started under `ulimit -f` with SIGXFSZ's default action, which would end the program: a
    // write past the limit fails with the system's EFBIG and the program goes on. The test runs
    // itself again as a child process under the limit.
    void writePastTheFileSizeLimit()
    {
        if (qEnvironmentVariableIsSet(underLimitVariable)) {
            writePastTheFileSizeLimitUnderIt();
            return;
        }
        // The window's fonts are set up here first, so that a stale font cache is rewritten by
        // this process and not by the child, under the limit.
        const FormFixture fontsSetUp;
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(underLimitVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit {fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(100);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("writePastTheFileSizeLimit")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(child.exitCode() == 0, output.constData());
    }
#endif

    // An empty file gets nothing from the page write, and the page is shown again.
    void pageWriteOfAnEmptyFile()
    {
        FormFixture f;
        const QString path = f.openFile(QStringLiteral("empty.bin"), {});
        f.typeInto(1, 1, QStringLiteral("12"));
        QTest::mouseClick(f.form->WritePageButton, Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readBytes(path), QByteArray());
        QCOMPARE(f.cell(1, 1), QStringLiteral(" "));
    }

#ifndef Q_OS_WIN
private:
    // The child's part of writePastTheFileSizeLimit.
    void writePastTheFileSizeLimitUnderIt()
    {
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        QCOMPARE(limit.rlim_cur, fileSizeLimit);
        struct sigaction action = {};
        QCOMPARE(::sigaction(SIGXFSZ, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_DFL);

        FormFixture f;
        const QString path = f.openFile(QStringLiteral("twenty.bin"), twentyBytes);
        f.typeInto(5, 2, QStringLiteral("5e"));
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("I/O error 223.")});
        QCOMPARE(testing::readBytes(path), twentyBytes);

        // The program goes on: a write inside the limit works.
        f.activate();
        f.typeInto(1, 1, QStringLiteral("61"));
        QTest::mouseClick(f.form->WriteByteButton, Qt::LeftButton);
        QCOMPARE(f.answerer.boxes.size(), 1);
        QCOMPARE(testing::readBytes(path), QByteArray("a") + twentyBytes.mid(1));
    }
#endif
};

QTEST_MAIN(TestWriteBack)
#include "tst_write_back.moc"
