// Reading a page of the open file into the grid's texts, without a window.

#include "datafile/data_file.hpp"
#include "file_bytes.hpp"
#include "page/page_model.hpp"
#include "view/native_file_name.hpp"
#include "view/page_reader.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#endif

#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <utility>

namespace {

using Cell = std::pair<int, int>; // (col, row)

// What the reader filled in: the texts by cell, the cells it marked as past the end, whether the
// rows came to stand for the page, and the order of it all.
struct ReadPage
{
    // Keyed by cell, so the size of the map counts different cells; a cell filled twice would show
    // only in the order.
    std::map<Cell, QString> texts;
    std::map<Cell, bool> pastTheEnd;
    bool ofOpenFile = false;
    QStringList order; // "positioned", then "col,row" for each cell in the order filled
};

// Places a fresh model at the page, lets readPage fill it and records each cell as it is reported.
// With `failed` given, an input or output error is noted there and the part filled so far is
// returned; without it the error goes on to the caller.
ReadPage read(tesmira::DataFile &file, tesmira::FileOffset pageStart, std::int64_t lastOffset,
              bool *failed = nullptr)
{
    tesmira::PageModel model;
    // For an empty file the last offset is -1.
    model.range().setMax(lastOffset);
    model.range().setPosition(static_cast<std::int64_t>(pageStart));
    ReadPage page;
    // Called during readPage, at each change of a cell. The handler is given only the place and
    // the kind of change, so it reads the text and the mark back from the model.
    model.cells().OnChange = [&](int col, int row, tesmira::PageCells::Change change) {
        // Inside the handler a failed QCOMPARE returns from the handler alone: the test is marked
        // as failed, but the reading goes on.
        QCOMPARE(change, tesmira::PageCells::Change::Program);
        // Checked when the first cell arrives: the entry appears only if the rows already stood
        // for the page by then. If no cell arrives, the order stays empty.
        if (page.order.isEmpty() && model.ofOpenFile())
            page.order << QStringLiteral("positioned");
        page.texts[{col, row}] = model.cells().text(col, row);
        page.pastTheEnd[{col, row}] = model.cells().pastTheEnd(col, row);
        page.order << QStringLiteral("%1,%2").arg(col).arg(row);
    };
    try {
        tesmira::readPage(file, model);
    } catch (const tesmira::EInOutError &) {
        // A test that expects no failure passes no flag, so an error ends it instead of leaving a
        // half-filled page to be compared.
        if (!failed)
            throw;
        *failed = true;
    }
    // Taken after the reading has ended, so it is right for a failed reading too.
    page.ofOpenFile = model.ofOpenFile();
    return page;
}

// A file of `size` bytes 0, 1, ... FFh, 0, 1, ...
QString countingFile(const QTemporaryDir &folder, qint64 size)
{
    QString path = folder.filePath(QStringLiteral("counting.bin"));
    testing::writeBytes(path, testing::countingBytes(size));
    return path;
}

// Binds and opens without the window's steps. An error is not caught here and ends the test.
void openFile(tesmira::DataFile &file, const QString &path)
{
    // The name has to be bound first, as openChecked takes none.
    file.bind(tesmira::nativeFileName(path));
    file.openChecked();
}

} // namespace

// The tests read real files through a DataFile, or try to read one that is not open, and compare
// what read() recorded: the texts, the blanks, the order and how far a failing page came.
class TestPageReader : public QObject
{
    Q_OBJECT

private slots:
    // The texts of a row: its address, its byte cells (a blank past the end) and its characters.
    void rowTexts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pageStart");
        // Rows of the page count from 1 to 16, and row n starts (n - 1) * 16 bytes after the page.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts"); // columns 0 to 17
        // The text of a byte cell past the end: one space, unlike the empty string of a row
        // without characters.
        const QString b = QStringLiteral(" ");
        // The characters are the bytes 0 to 0Fh themselves, written in octal. The length 16 has to
        // be given, since the first of them is NUL and would end the text.
        QTest::newRow("first row of a page")
            << qint64 {4096} << qint64 {0} << 1
            << QStringList {QStringLiteral("000000h"),
                            "00",
                            "01",
                            "02",
                            "03",
                            "04",
                            "05",
                            "06",
                            "07",
                            "08",
                            "09",
                            "0A",
                            "0B",
                            "0C",
                            "0D",
                            "0E",
                            "0F",
                            QString::fromUtf16(u"\0\1\2\3\4\5\6\7\10\11\12\13"
                                               u"\14\15\16\17",
                                               16)};
        // Row 16 starts 15 * 16 = F0h after the page, and 120h + F0h = 210h. The bytes of the file
        // repeat every 256, so the one at 210h is 10h.
        QTest::newRow("last row of a later page")
            << qint64 {4096} << qint64 {0x120} << 16
            << QStringList {
                   QStringLiteral("000210h"),
                   "10",
                   "11",
                   "12",
                   "13",
                   "14",
                   "15",
                   "16",
                   "17",
                   "18",
                   "19",
                   "1A",
                   "1B",
                   "1C",
                   "1D",
                   "1E",
                   "1F",
                   QString::fromUtf16(u"\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36\37", 16)};
        // 300 is 12Ch, so the last byte is at 12Bh: twelve bytes, then four blanks. The text has
        // only the twelve characters and is not padded. It begins with a space, which is the byte
        // 20h and not a blank cell.
        QTest::newRow("row holding the last byte") << qint64 {300} << qint64 {0x120} << 1
                                                   << QStringList {QStringLiteral("000120h"),
                                                                   "20",
                                                                   "21",
                                                                   "22",
                                                                   "23",
                                                                   "24",
                                                                   "25",
                                                                   "26",
                                                                   "27",
                                                                   "28",
                                                                   "29",
                                                                   "2A",
                                                                   "2B",
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   QStringLiteral(" !\"#$%&'()*+")};
        // The address is shown although no byte of the row exists; the characters are empty.
        QTest::newRow("row past the end")
            << qint64 {300} << qint64 {0x120} << 2 << QStringList {QStringLiteral("000130h"),
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   b,
                                                                   QString()};
        // The last offset is -1 here, yet the page keeps its sixteen addresses, up to that of row
        // 16 at F0h.
        QTest::newRow("empty file")
            << qint64 {0} << qint64 {0} << 16 << QStringList {QStringLiteral("0000F0h"),
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              b,
                                                              QString()};
        // Row 13 starts at 12 * 16 = C0h. The bytes C0h to CFh come out as the letters code page
        // 1251 gives them, not as the Latin-1 ones.
        QTest::newRow("upper half in code page 1251")
            << qint64 {256} << qint64 {0} << 13
            << QStringList {QStringLiteral("0000C0h"),
                            "C0",
                            "C1",
                            "C2",
                            "C3",
                            "C4",
                            "C5",
                            "C6",
                            "C7",
                            "C8",
                            "C9",
                            "CA",
                            "CB",
                            "CC",
                            "CD",
                            "CE",
                            "CF",
                            QStringLiteral("АБВГДЕЖЗИЙКЛМНОП")};
    }

    void rowTexts()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, pageStart);
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        QTemporaryDir folder;
        tesmira::DataFile file;
        openFile(file, countingFile(folder, size));
        // The last offset is worked out from the size, which gives -1 for the empty file.
        const ReadPage page = read(file, static_cast<tesmira::FileOffset>(pageStart), size - 1);
        // Every cell has to be filled, those past the end included: 16 rows of 18 columns make
        // 288.
        QCOMPARE(page.texts.size(), std::size_t {16} * 18);
        QStringList shown;
        for (int col = 0; col < 18; ++col)
            shown << page.texts.at({col, row});
        QCOMPARE(shown, texts);
        // The blanks, and only they, stand for bytes past the end.
        for (int col = 0; col < 18; ++col)
            QCOMPARE(page.pastTheEnd.at({col, row}), texts[col] == QStringLiteral(" "));
    }

    // The order the grid is filled in: the positioning first, then row by row the address, the
    // byte cells from left to right and the text.
    void fillingOrder()
    {
        QTemporaryDir folder;
        tesmira::DataFile file;
        // Twenty bytes end in the fourth cell of row 2, so the order is checked for full, partly
        // filled and empty rows alike.
        openFile(file, countingFile(folder, 20));
        const ReadPage page = read(file, 0, 19);
        QStringList expected {QStringLiteral("positioned")};
        for (int row = 1; row <= 16; ++row) {
            // Column 0 is the address, 1 to 16 are the bytes and 17 is the text.
            for (int col = 0; col < 18; ++col)
                expected << QStringLiteral("%1,%2").arg(col).arg(row);
        }
        // The lists are compared whole, so a cell filled twice, left out or out of turn would fail
        // here.
        QCOMPARE(page.order, expected);
    }

    // A file that is not open: the first seek fails with 103, before anything reaches the grid.
    void noFileOpen()
    {
        // Neither bound to a name nor opened.
        tesmira::DataFile file;
        bool failed = false;
        const ReadPage page = read(file, 0, 100, &failed);
        QVERIFY(failed);
        // The seek to the page start comes before the first cell is filled, so its failure leaves
        // the grid untouched.
        QVERIFY(page.order.isEmpty());
        // The rows must not claim to stand for a page whose start could not be reached.
        QVERIFY(!page.ofOpenFile);
    }

#ifndef _WIN32
    // A failure part-way: the cells handed over before it keep their texts, none after it.
    void failurePartWay_data()
    {
        // The kind of call goes through the table as an int and is cast back in the test.
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<int>("failFrom");
        QTest::addColumn<QString>("lastCell");
        QTest::newRow("seek to the page start")
            << int(testing::FailingCall::Seek) << 1 << QString();
        // One seek to the page start, then one before each byte.
        QTest::newRow("seek of row 3's seventh byte")
            << int(testing::FailingCall::Seek) << 40 << QStringLiteral("6,3");
        // The address of a row is filled before its first byte is read, so cell 0,1 is already
        // there when the read fails.
        QTest::newRow("read of row 1's first byte")
            << int(testing::FailingCall::Read) << 1 << QStringLiteral("0,1");
    }

    void failurePartWay()
    {
        QFETCH(int, failingCall);
        QFETCH(int, failFrom);
        QFETCH(QString, lastCell);
        QTemporaryDir folder;
        tesmira::DataFile file;
        openFile(file, countingFile(folder, 4096));
        // Set after the file is open, so that the failure strikes the reading of the page and not
        // the opening.
        testing::failCalls(file, static_cast<testing::FailingCall>(failingCall), failFrom, EIO);
        bool failed = false;
        // The file goes on well past this page, so every cell has a byte to seek and read, and the
        // calls can be counted from the cells.
        const ReadPage page = read(file, 0x20, 4095, &failed);
        QVERIFY(failed);
        // An empty order has no last entry to ask for, so it is tested first.
        QCOMPARE(page.order.isEmpty() ? QString() : page.order.constLast(),
                 lastCell.isEmpty() ? QString() : lastCell);
        // The mark is set between the first seek and the first cell: a later failure does not take
        // it back, and a failure of that seek leaves it unset.
        QCOMPARE(page.ofOpenFile, !lastCell.isEmpty());
        // A cell filled early keeps its text after the failure; row 1 has the address of the page
        // start, 20h.
        if (!lastCell.isEmpty())
            QCOMPARE(page.texts.at({0, 1}), QStringLiteral("000020h"));
    }
#endif
};

// No window is needed, since the grid is represented by the model alone.
QTEST_GUILESS_MAIN(TestPageReader)
#include "tst_page_reader.moc"
