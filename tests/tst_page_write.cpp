// The two writes over the file layer, without a window: the single write, and the page write over
// the cells the user typed into.

#include "datafile/data_file.hpp"
#include "edit/write_back.hpp"
#include "view/native_file_name.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#endif

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Each test builds a fresh twenty-byte file in its own temporary folder, binds and opens a data
// file on it, runs one write and compares the contents as read back from disk. The table-driven
// tests feed cells or an offset through that cycle, and the last tests cover the writes that
// throw. The twenty letters sit at offsets 0 to 19, so a changed byte shows its position.
const QByteArray twentyBytes("ABCDEFGHIJKLMNOPQRST");

class OpenFile
{
public:
    // The path is built from the folder, so m_folder must stay declared before m_path.
    explicit OpenFile(const QByteArray &bytes)
        : m_path(m_folder.filePath(QStringLiteral("data.bin")))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(m_path));
        // Closing flushes the buffered bytes, so the data file opened next by name sees all
        // twenty.
        file.close();
        dataFile.bind(tesmira::nativeFileName(m_path));
        dataFile.openChecked();
    }

    // Reads through a separate handle, so the result is what reached the file. A failed open gives
    // an empty array, which matches none of the expected contents here.
    [[nodiscard]] QByteArray bytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tesmira::DataFile dataFile;

private:
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace

// Lets the cell vector travel through the test table's columns and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::vector<tesmira::EditedCell>)

class TestPageWrite : public QObject
{
    Q_OBJECT

private slots:
    void pageWrite_data()
    {
        using Cells = std::vector<tesmira::EditedCell>;
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<qint64>("lastOffset");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing typed") << Cells {} << qint64 {19} << twentyBytes;
        // 7e becomes '~', 1FF is cut to FF, and both zz and a blank become 00. The explicit length
        // 20 keeps the zero bytes from ending the array early.
        QTest::newRow("converted as the cell text rule says")
            << Cells {{1, QStringLiteral("7e")},
                      {2, QStringLiteral("1FF")},
                      {3, QStringLiteral("zz")},
                      {4, QStringLiteral(" ")}}
            << qint64 {19} << QByteArray("A~\xFF\0\0FGHIJKLMNOPQRST", 20);
        QTest::newRow("last byte") << Cells {{19, QStringLiteral("21")}} << qint64 {19}
                                   << QByteArray("ABCDEFGHIJKLMNOPQRS!");
        QTest::newRow("past the last offset skipped, the file keeps its length")
            << Cells {{20, QStringLiteral("41")}, {25, QStringLiteral("42")}} << qint64 {19}
            << twentyBytes;
        // The limit is the offset passed in, not the file's present size: with 4, offset 0 is
        // written but offset 10 is skipped although the file has a byte there.
        QTest::newRow("past the last offset the file had when it was opened")
            << Cells {{0, QStringLiteral("61")}, {10, QStringLiteral("62")}} << qint64 {4}
            << QByteArray("aBCDEFGHIJKLMNOPQRST");
        // With -1 even offset 0 lies past the end.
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
        // The literal is split because D, E and F would otherwise be read as more digits of the
        // hex escape.
        QTest::newRow("inside") << quint64 {2}
                                << QByteArray("AB\x5A"
                                              "DEFGHIJKLMNOPQRST");
        QTest::newRow("at the end") << quint64 {20} << twentyBytes + '\x5A';
        // Offsets 20 and 21 become zeros and 5A lands at 22, making 23 bytes.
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
        // Offset 0 is within the limit of 100, so the cell is not skipped and the page write has
        // to touch the file.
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
        // The second write fails: offset 1 already holds 'a', while offsets 5 and 9 keep F and J.
        testing::failCalls(file.dataFile, testing::FailingCall::Write, 2, ENOSPC);
        QVERIFY_THROWS_EXCEPTION(tesmira::EInOutError,
                                 tesmira::writePage(file.dataFile, 19, cells));
        QCOMPARE(file.bytes(), QByteArray("AaCDEFGHIJKLMNOPQRST"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestPageWrite)
#include "tst_page_write.moc"
