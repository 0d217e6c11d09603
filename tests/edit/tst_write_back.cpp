// The two writes over the file layer, without a window: the single write, and the page write over
// the cells the user typed into.

#include "datafile/data_file.hpp"
#include "edit/write_back.hpp"
#include "file_bytes.hpp"
#include "io_outcome.hpp"
#include "view/native_file_name.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#endif

#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Each test puts known bytes in a temporary file, opens it as a DataFile, runs writePage or
// writeByte on it, and then reads the file back to compare all of its contents. The tests outside
// Windows also make a chosen write or flush call fail, or count the flushes, through state shared
// in testing::failing, which is set up after the file is opened and before the write under test.
// These twenty letters are the usual starting contents, so the last offset is 19 and a changed
// byte shows up by its position.
const QByteArray twentyBytes("ABCDEFGHIJKLMNOPQRST");

// Owns a temporary folder with one file in it, and the DataFile opened on that file, so that each
// test and each data row starts from fresh contents.
class OpenFile
{
public:
    explicit OpenFile(const QByteArray &bytes)
        : m_path(m_folder.filePath(QStringLiteral("data.bin")))
    {
        // The file must be on disk with its full contents before it is bound and opened.
        testing::writeBytes(m_path, bytes);
        dataFile.bind(tesmira::nativeFileName(m_path));
        dataFile.openChecked();
    }

    // Reads by path and not through dataFile, so the result is what reached the file, even while
    // dataFile still has it open.
    [[nodiscard]] QByteArray bytes() const { return testing::readBytes(m_path); }

    tesmira::DataFile dataFile;

private:
    // Declared before m_path, whose initializer asks this folder for a file path; members are
    // built in the order of their declaration.
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace

// Qt Test keeps column values by metatype, so the vector needs one to serve as a column. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<tesmira::EditedCell>)

class TestWriteBack : public QObject
{
    Q_OBJECT

private slots:
    void pageWrite_data()
    {
        using Cells = std::vector<tesmira::EditedCell>;
        QTest::addColumn<Cells>("cells");
        // Signed, because an empty file has -1 as its last offset.
        QTest::addColumn<qint64>("lastOffset");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing typed") << Cells {} << qint64 {19} << twentyBytes;
        // Offset 1 gets 0x7E, which is '~', and offset 2 the low byte of 0x1FF. "zz" and the blank
        // are not skipped: they write zeros at offsets 3 and 4. The explicit length of 20 keeps
        // those zeros from ending the expected array early.
        QTest::newRow("converted as the cell text rule says")
            << Cells {{1, QStringLiteral("7e")},
                      {2, QStringLiteral("1FF")},
                      {3, QStringLiteral("zz")},
                      {4, QStringLiteral(" ")}}
            << qint64 {19} << QByteArray("A~\xFF\0\0FGHIJKLMNOPQRST", 20);
        // The last offset is inclusive: a cell at 19 is still written.
        QTest::newRow("last byte") << Cells {{19, QStringLiteral("21")}} << qint64 {19}
                                   << QByteArray("ABCDEFGHIJKLMNOPQRS!");
        QTest::newRow("past the last offset skipped, the file keeps its length")
            << Cells {{20, QStringLiteral("41")}, {25, QStringLiteral("42")}} << qint64 {19}
            << twentyBytes;
        // The limit is the offset passed in, not the file's present length: with 4 as the limit,
        // the cell at 10 is skipped although the file has a byte there.
        QTest::newRow("past the last offset the file had when it was opened")
            << Cells {{0, QStringLiteral("61")}, {10, QStringLiteral("62")}} << qint64 {4}
            << QByteArray("aBCDEFGHIJKLMNOPQRST");
        // Even offset 0 lies past -1. A comparison that turned -1 into an unsigned number would
        // let this cell through.
        QTest::newRow("empty when opened")
            << Cells {{0, QStringLiteral("61")}} << qint64 {-1} << twentyBytes;
    }

    void pageWrite()
    {
        using Cells = std::vector<tesmira::EditedCell>;
        QFETCH(Cells, cells);
        QFETCH(qint64, lastOffset);
        QFETCH(QByteArray, expected);
        OpenFile file(twentyBytes);
        tesmira::writePage(file.dataFile, lastOffset, cells);
        QCOMPARE(file.bytes(), expected);
    }

    // The single write goes where it is told, past the end too: the file grows, the gap zeros.
    void singleWrite_data()
    {
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<QByteArray>("expected");
        // The literal is in two pieces because a hex escape takes in every hex digit that follows:
        // the D and E would otherwise become part of \x5A.
        QTest::newRow("inside") << quint64 {2}
                                << QByteArray("AB\x5A"
                                              "DEFGHIJKLMNOPQRST");
        QTest::newRow("at the end") << quint64 {20} << twentyBytes + '\x5A';
        // Offsets 20 and 21 become the gap and 0x5A lands at 22. The length 3 is given because the
        // array starts with a NUL.
        QTest::newRow("past the end") << quint64 {22} << twentyBytes + QByteArray("\0\0\x5A", 3);
    }

    void singleWrite()
    {
        QFETCH(quint64, offset);
        QFETCH(QByteArray, expected);
        OpenFile file(twentyBytes);
        tesmira::writeByte(file.dataFile, offset, 0x5A);
        QCOMPARE(file.bytes(), expected);
    }

    // No file open: the first seek fails with 103.
    void noFileOpen()
    {
        tesmira::DataFile file;
        // The cell lies within the last offset of 100 passed below, so it is not skipped and the
        // page write has to go to the file.
        const std::vector<tesmira::EditedCell> cells {{0, QStringLiteral("41")}};
        QVERIFY_THROWS_EXCEPTION(tesmira::EInOutError, tesmira::writePage(file, 100, cells));
        QVERIFY_THROWS_EXCEPTION(tesmira::EInOutError, tesmira::writeByte(file, 0, 0x41));
    }

#ifndef _WIN32
    // A failure part-way: the cells before it are written, the rest not.
    void failurePartWay()
    {
        OpenFile file(twentyBytes);
        const std::vector<tesmira::EditedCell> cells {
            {1, QStringLiteral("61")}, {5, QStringLiteral("62")}, {9, QStringLiteral("63")}};
        // The second write call fails: the cell at 1 is already in the file as 'a', the one at 5
        // fails, and the one at 9 must stay untouched.
        testing::failCalls(file.dataFile, testing::FailingCall::Write, 2, ENOSPC);
        QVERIFY_THROWS_EXCEPTION(tesmira::EInOutError,
                                 tesmira::writePage(file.dataFile, 19, cells));
        QCOMPARE(file.bytes(), QByteArray("AaCDEFGHIJKLMNOPQRST"));
    }

    // Each write flushes once when it wrote a byte: never once a byte, never when it wrote none.
    void oneFlushPerWrite_data()
    {
        using Cells = std::vector<tesmira::EditedCell>;
        QTest::addColumn<bool>("page");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<int>("flushes");
        // The cells column is not used by the single write, so it is left empty.
        QTest::newRow("single write") << false << Cells {} << 1;
        QTest::newRow("page write of three cells") << true
                                                   << Cells {{1, QStringLiteral("61")},
                                                             {5, QStringLiteral("62")},
                                                             {9, QStringLiteral("63")}}
                                                   << 1;
        QTest::newRow("page write, nothing typed") << true << Cells {} << 0;
        // Both offsets exceed 19, so there are cells to go through but no byte to flush.
        QTest::newRow("page write, every cell past the last offset")
            << true << Cells {{20, QStringLiteral("41")}, {30, QStringLiteral("42")}} << 0;
    }

    void oneFlushPerWrite()
    {
        using Cells = std::vector<tesmira::EditedCell>;
        QFETCH(bool, page);
        QFETCH(Cells, cells);
        QFETCH(int, flushes);
        OpenFile file(twentyBytes);
        // Counting is set up after the file is open, just ahead of the one write whose flushes
        // matter.
        testing::countFlushes(file.dataFile);
        if (page)
            tesmira::writePage(file.dataFile, 19, cells);
        else
            tesmira::writeByte(file.dataFile, 2, 0x5A);
        QCOMPARE(testing::failing::flushes, flushes);
    }

    // A flush that fails is the write's failure; its bytes went to the system before it.
    void flushFailure_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<int>("error");
        QTest::addColumn<testing::Outcome>("outcome");
        // Both kinds of write get the same three errors, six rows in all. EIO comes out as code
        // 1117, while a full disk and an exceeded quota share 112.
        for (const bool page : {false, true}) {
            const char *write = page ? "page write" : "single write";
            QTest::addRow("%s, EIO", write)
                << page << EIO << testing::Outcome {1117, "I/O error 1117"};
            QTest::addRow("%s, ENOSPC", write)
                << page << ENOSPC << testing::Outcome {112, "I/O error 112"};
            QTest::addRow("%s, EDQUOT", write)
                << page << EDQUOT << testing::Outcome {112, "I/O error 112"};
        }
    }

    void flushFailure()
    {
        QFETCH(bool, page);
        QFETCH(int, error);
        QFETCH(testing::Outcome, outcome);
        OpenFile file(twentyBytes);
        testing::failCalls(file.dataFile, testing::FailingCall::Flush, 1, error);
        // The first cell has the same offset and value as the single write below, so the expected
        // contents of the two cases differ only at offset 4.
        const std::vector<tesmira::EditedCell> cells {{2, QStringLiteral("7a")},
                                                      {4, QStringLiteral("7b")}};
        QCOMPARE(testing::outcomeOf([&] {
                     if (page)
                         tesmira::writePage(file.dataFile, 19, cells);
                     else
                         tesmira::writeByte(file.dataFile, 2, 0x7A);
                 }),
                 outcome);
        // The failed flush is not tried again.
        QCOMPARE(testing::failing::flushes, 1);
        QByteArray expected = twentyBytes;
        expected[2] = '\x7A';
        if (page)
            expected[4] = '\x7B';
        // The bytes stay in the file although the write reported a failure; nothing is rolled
        // back.
        QCOMPARE(file.bytes(), expected);
    }

    // A page write that fails part-way flushes the bytes it wrote before the failure and reports
    // the write's own failure, also when that flush fails too; having written none, it flushes
    // none.
    void failurePartWayFlushes_data()
    {
        // Counted from 1: with 2, the cell at offset 1 gets written before the failure.
        QTest::addColumn<int>("failingWrite");
        // Zero lets the flush succeed.
        QTest::addColumn<int>("flushError");
        QTest::addColumn<int>("flushes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("the second write fails")
            << 2 << 0 << 1 << QByteArray("AaCDEFGHIJKLMNOPQRST");
        QTest::newRow("the second write fails, and the flush")
            << 2 << EIO << 1 << QByteArray("AaCDEFGHIJKLMNOPQRST");
        // No byte was written before the failure, so there is nothing to flush and the file is
        // unchanged.
        QTest::newRow("the first write fails") << 1 << 0 << 0 << twentyBytes;
    }

    void failurePartWayFlushes()
    {
        QFETCH(int, failingWrite);
        QFETCH(int, flushError);
        QFETCH(int, flushes);
        QFETCH(QByteArray, expected);
        OpenFile file(twentyBytes);
        const std::vector<tesmira::EditedCell> cells {
            {1, QStringLiteral("61")}, {5, QStringLiteral("62")}, {9, QStringLiteral("63")}};
        testing::failCalls(file.dataFile, testing::FailingCall::Write, failingWrite, ENOSPC);
        // Set in addition to the failing write, so that one row has both calls fail.
        testing::failing::flushError = flushError;
        // The outcome is 112, from ENOSPC, in every row. If the flush's EIO took its place, the
        // second row would give 1117 instead.
        QCOMPARE(testing::outcomeOf([&] { tesmira::writePage(file.dataFile, 19, cells); }),
                 (testing::Outcome {112, "I/O error 112"}));
        // The failure travels only in the exception: no code, such as one from the failed flush,
        // may stay pending for a later check to pick up.
        QCOMPARE(tesmira::pendingIoCode(), 0);
        QCOMPARE(testing::failing::flushes, flushes);
        QCOMPARE(file.bytes(), expected);
    }
#endif
};

QTEST_GUILESS_MAIN(TestWriteBack)
#include "tst_write_back.moc"
