// The page's state without a window: the cells' texts with their typed and past-the-end marks,
// who changed each, and the page that holds them with whether its rows stand for the open file.

#include "page/page_model.hpp"

#include <QTest>

#include <limits>
#include <stdexcept>

using tesmira::PageCells;
using tesmira::PageModel;

namespace {

enum class Act { Program, PastTheEnd, User };

// Sets cell (col, row) as the program, the page reader past the end, or the user does.
void act(PageCells &cells, Act how, int col, int row, const QString &text)
{
    switch (how) {
    case Act::Program:
        cells.setText(col, row, text);
        break;
    case Act::PastTheEnd:
        cells.setPastTheEnd(col, row);
        break;
    case Act::User:
        cells.setTypedText(col, row, text);
        break;
    }
}

} // namespace

class TestPageModel : public QObject
{
    Q_OBJECT

private slots:
    // Each way of setting a cell: its text and marks afterwards, whatever the cell held, and who
    // its view is told made the change.
    void settingACell_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("pastTheEnd");
        QTest::addColumn<int>("change");
        const auto row = [](const char *name, Act before, Act how, const char *text, bool typed,
                            bool pastTheEnd, PageCells::Change change) {
            QTest::newRow(name) << int(before) << int(how) << QString::fromLatin1(text) << typed
                                << pastTheEnd << int(change);
        };
        using Change = PageCells::Change;
        row("the program's text over a typed one", Act::User, Act::Program, "3A", false, false,
            Change::Program);
        row("the program's text past the end", Act::PastTheEnd, Act::Program, "3A", false, false,
            Change::Program);
        row("past the end over a typed text", Act::User, Act::PastTheEnd, " ", false, true,
            Change::Program);
        row("typed over the program's text", Act::Program, Act::User, "41", true, false,
            Change::User);
        row("typed past the end", Act::PastTheEnd, Act::User, "41", true, false, Change::User);
        row("a typed blank past the end", Act::PastTheEnd, Act::User, " ", true, false,
            Change::User);
    }

    void settingACell()
    {
        QFETCH(int, before);
        QFETCH(int, how);
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(bool, pastTheEnd);
        QFETCH(int, change);
        PageCells cells;
        act(cells, Act(before), 5, 3, QStringLiteral("7F"));
        QStringList told;
        cells.OnChange = [&](int col, int row, PageCells::Change who) {
            told << QStringLiteral("%1,%2 %3 %4")
                        .arg(col)
                        .arg(row)
                        .arg(int(who))
                        .arg(cells.text(col, row));
        };
        act(cells, Act(how), 5, 3, text);
        QCOMPARE(cells.text(5, 3), text);
        QCOMPARE(cells.typed(5, 3), typed);
        QCOMPARE(cells.pastTheEnd(5, 3), pastTheEnd);
        QCOMPARE(told, QStringList {QStringLiteral("5,3 %1 %2").arg(change).arg(text)});
        // The cells around keep what they had.
        QCOMPARE(cells.text(4, 3), QString());
        QVERIFY(!cells.typed(6, 3) && !cells.pastTheEnd(5, 2));
    }

    // Every cell of the grid's shape holds a text of any length; a cell outside it is refused.
    void cellsOutsideTheGridThrow_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("a column too far") << 18 << 0;
        QTest::newRow("a row too far") << 0 << 17;
        QTest::newRow("a negative column") << -1 << 5;
        QTest::newRow("a negative row") << 5 << -1;
    }

    void cellsOutsideTheGridThrow()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        PageCells cells;
        int told = 0;
        cells.OnChange = [&](int, int, PageCells::Change) { ++told; };
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)cells.text(col, row));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.setText(col, row, QStringLiteral("1")));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.setPastTheEnd(col, row));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.setTypedText(col, row, {}));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)cells.typed(col, row));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)cells.pastTheEnd(col, row));
        QCOMPARE(told, 0);

        const QString wide(100000, QLatin1Char('F'));
        cells.setTypedText(17, 16, wide);
        QCOMPARE(cells.text(17, 16), wide);
        cells.setText(0, 0, QString(QChar(0)));
        QCOMPARE(cells.text(0, 0).size(), 1);
    }

    // What the view throws reaches whoever changed the cell; the text is stored by then.
    void viewFailureReachesTheCaller()
    {
        PageCells cells;
        cells.OnChange
            = [](int, int, PageCells::Change) { throw std::runtime_error("read failed"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, cells.setText(1, 1, QStringLiteral("5B")));
        QCOMPARE(cells.text(1, 1), QStringLiteral("5B"));
    }

    // The page start and the last offset are the range's; a cell's offset goes by the start.
    void startAndOffsetsAreTheRanges()
    {
        PageModel page;
        page.range().setMax(0x12FF);
        page.range().setPosition(0x1230);
        QCOMPARE(page.start(), tesmira::PageOffset {0x1230});
        QCOMPARE(page.lastOffset(), 0x12FF);
        QCOMPARE(page.cellOffset(1, 1), tesmira::PageOffset {0x1230});
        QCOMPARE(page.cellOffset(16, 16), tesmira::PageOffset {0x132F});
        // The text column stands for the first byte of the next row.
        QCOMPARE(page.cellOffset(17, 3), tesmira::PageOffset {0x1260});
    }

    // The byte cell of an offset on the page shown: the address's row and column, none off the
    // page on either side; also at the largest page start.
    void byteCellOfAnOffset_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("the page's first byte") << qint64 {0x1230} << quint64 {0x1230} << 1 << 1;
        QTest::newRow("inside a row") << qint64 {0x1230} << quint64 {0x1278} << 9 << 5;
        QTest::newRow("the page's last byte") << qint64 {0x1230} << quint64 {0x132F} << 16 << 16;
        QTest::newRow("before the page") << qint64 {0x1230} << quint64 {0x122F} << 0 << 0;
        QTest::newRow("after the page") << qint64 {0x1230} << quint64 {0x1330} << 0 << 0;
        QTest::newRow("the largest file's last byte")
            << qint64 {0x7FFF'FFFF'FFFF'FFF0} << quint64 {0x7FFF'FFFF'FFFF'FFFE} << 15 << 1;
        QTest::newRow("past every file")
            << qint64 {0x7FFF'FFFF'FFFF'FFF0} << quint64 {0xFFFF'FFFF'FFFF'FFFF} << 0 << 0;
    }

    void byteCellOfAnOffset()
    {
        QFETCH(qint64, start);
        QFETCH(quint64, offset);
        QFETCH(int, col);
        QFETCH(int, row);
        PageModel page;
        page.range().setMax(std::numeric_limits<std::int64_t>::max());
        page.range().setPosition(start);
        const auto cell = page.byteCellOf(offset);
        if (col == 0) {
            QCOMPARE(cell, std::nullopt);
        } else {
            QCOMPARE(cell, (tesmira::PageGeometry::GridCell {col, row}));
            QCOMPARE(page.cellOffset(col, row), offset);
        }
    }

    // The rows stand for the open file from the moment a page of it is read, until another file
    // is opened; either forgets what was typed and keeps the texts.
    void rowsStandForTheOpenFile()
    {
        PageModel page;
        QVERIFY(!page.ofOpenFile());
        page.readingBegun();
        QVERIFY(page.ofOpenFile());
        page.cells().setTypedText(2, 2, QStringLiteral("41"));
        page.cells().setTypedText(17, 2, QStringLiteral("AB"));
        page.fileReplaced();
        QVERIFY(!page.ofOpenFile());
        QVERIFY(!page.cells().typed(2, 2) && !page.cells().typed(17, 2));
        QCOMPARE(page.cells().text(2, 2), QStringLiteral("41"));

        page.cells().setTypedText(3, 4, QStringLiteral("7F"));
        page.readingBegun();
        QVERIFY(page.ofOpenFile());
        QVERIFY(!page.cells().typed(3, 4));
        QCOMPARE(page.cells().text(3, 4), QStringLiteral("7F"));
    }
};

QTEST_APPLESS_MAIN(TestPageModel)
#include "tst_page_model.moc"
