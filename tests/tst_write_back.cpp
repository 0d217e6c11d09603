// Writing a byte or the whole page back into the file from the main window.

#include "test_support.hpp"

#include "datafile/data_file.hpp"

#include <QLabel>
#include <QPushButton>

#include <cerrno>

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
#endif

} // namespace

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

    // The Linux file layer's faults: a failing system call, a full device, a file deleted while
    // open (Windows refuses to delete an open file).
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
};

QTEST_MAIN(TestWriteBack)
#include "tst_write_back.moc"
