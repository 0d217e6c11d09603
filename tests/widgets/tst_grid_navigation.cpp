/*
 * Checks how a key moves the current cell of a grid and which cells the resulting range covers.
 * Data tables feed navigate() a key, modifiers, a cursor, the grid's bounds and a page size, and
 * the cursor it returns is compared field by field. A key that is no movement must give an empty
 * result, while a movement stopped at an edge still gives a cursor. The range tests ask a cursor
 * directly whether a cell lies between its current cell and its anchor.
 */
#include "widgets/grid/grid_navigation.hpp"

#include <QTest>

#include <limits>

using tesmira::GridBounds;
using tesmira::GridCursor;

// Test data columns store their values through Qt's meta-type system, so the two structs are
// declared to it.
Q_DECLARE_METATYPE(GridCursor)
Q_DECLARE_METATYPE(GridBounds)

namespace {

// The program's grid: an address column and a header row around 17 by 16 cells.
constexpr GridBounds Program {18, 17, 1, 1};
// As many rows as the cursor can stand on, 1 to 16, so a page from any of them reaches the first
// or the last one.
constexpr int PageRows = 16;

// A cursor whose anchor is its own cell, so its range is that single cell.
GridCursor at(int col, int row)
{
    return {col, row, col, row};
}

} // namespace

class TestGridNavigation : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void keysThatMoveNothing_data();
    void keysThatMoveNothing();
    void shiftRange_data();
    void shiftRange();
};

void TestGridNavigation::moves_data()
{
    QTest::addColumn<GridBounds>("shape");
    QTest::addColumn<int>("pageRows");
    QTest::addColumn<GridCursor>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<GridCursor>("expected");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    // Adds a row for any grid shape. The key is cast to int because the "key" column is declared
    // as int, and a value of another type would not fit it.
    const auto on = [](const char *name, GridBounds shape, int pageRows, GridCursor cursor,
                       Qt::Key key, int modifiers, GridCursor expected) {
        QTest::newRow(name) << shape << pageRows << cursor << int(key) << modifiers << expected;
    };
    const auto row = [&](const char *name, GridCursor cursor, Qt::Key key, int modifiers,
                         GridCursor expected) {
        on(name, Program, PageRows, cursor, key, modifiers, expected);
    };
    row("right", at(1, 1), Qt::Key_Right, none, at(2, 1));
    row("left", at(5, 3), Qt::Key_Left, none, at(4, 3));
    row("down", at(1, 1), Qt::Key_Down, none, at(1, 2));
    row("up", at(5, 3), Qt::Key_Up, none, at(5, 2));
    row("keypad down", at(1, 1), Qt::Key_Down, keypad, at(1, 2));
    // Ctrl changes Home and End, but with an arrow the step is still one cell.
    row("ctrl+left moves a cell", at(5, 3), Qt::Key_Left, ctrl, at(4, 3));
    row("left stops at the fixed column", at(1, 4), Qt::Key_Left, none, at(1, 4));
    row("right stops at the last column", at(17, 4), Qt::Key_Right, none, at(17, 4));
    row("up stops at the fixed row", at(4, 1), Qt::Key_Up, none, at(4, 1));
    row("down stops at the last row", at(4, 16), Qt::Key_Down, none, at(4, 16));
    row("home", at(5, 3), Qt::Key_Home, none, at(1, 3));
    row("end", at(5, 3), Qt::Key_End, none, at(17, 3));
    row("ctrl+home", at(5, 3), Qt::Key_Home, ctrl, at(1, 1));
    row("ctrl+end", at(5, 3), Qt::Key_End, ctrl, at(17, 16));
    // 3 + 16 = 19 is past the end, so the row is held at 16. Page up from 15 gives -1 and is held
    // at 1, below the fixed row.
    row("page down stops at the last row", at(5, 3), Qt::Key_PageDown, none, at(5, 16));
    row("page up stops at the first row", at(5, 15), Qt::Key_PageUp, none, at(5, 1));
    row("page down from the first row", at(5, 1), Qt::Key_PageDown, none, at(5, 16));
    // The cursor's fields are column, row, anchor column, anchor row: the cell goes to (2, 1) and
    // the anchor stays at (1, 1).
    row("shift+right keeps the anchor", at(1, 1), Qt::Key_Right, shift, GridCursor {2, 1, 1, 1});
    row("shift+page down", at(2, 2), Qt::Key_PageDown, shift, GridCursor {2, 16, 2, 2});
    row("shift+ctrl+home", at(6, 6), Qt::Key_Home, shift | ctrl, GridCursor {1, 1, 6, 6});
    // Without Shift the anchor follows the cell: the range from (1, 1) to (4, 4) shrinks to the
    // single cell (4, 5).
    row("a move without shift drops the range", GridCursor {4, 4, 1, 1}, Qt::Key_Down, none,
        at(4, 5));
    row("shift+down stretches an existing range", GridCursor {4, 4, 1, 1}, Qt::Key_Down, shift,
        GridCursor {4, 5, 1, 1});
    // The cell stays where it is, so nothing about the range changes either.
    row("no move keeps the range", GridCursor {1, 4, 6, 6}, Qt::Key_Left, none,
        GridCursor {1, 4, 6, 6});
    row("home in the first column keeps the range", GridCursor {1, 3, 5, 5}, Qt::Key_Home, none,
        GridCursor {1, 3, 5, 5});
    row("ctrl+end at the end", at(17, 16), Qt::Key_End, ctrl, at(17, 16));

    // Other shapes, fixed rows and columns and pages than the program's own.
    const GridBounds tall {5, 40, 1, 1};
    const int huge = std::numeric_limits<int>::max();
    // The page size is the step, 3 + 10 = 13, well short of the last row, 39.
    on("page down by the rows in view", tall, 10, at(2, 3), Qt::Key_PageDown, none, at(2, 13));
    on("page up by the rows in view", tall, 10, at(2, 25), Qt::Key_PageUp, none, at(2, 15));
    // 30 plus the largest int does not fit in an int, so the step must be limited before or
    // without that addition. The answer is the last row, 39.
    on("a huge page down does not overflow", tall, huge, at(2, 30), Qt::Key_PageDown, none,
       at(2, 39));
    on("a huge page up does not overflow", tall, huge, at(2, 30), Qt::Key_PageUp, none, at(2, 1));
    // The shape lists columns, rows, fixed columns, fixed rows. With two fixed columns and no
    // fixed row, Ctrl+Home goes to (2, 0).
    on("two fixed columns hold home", {6, 6, 2, 0}, 3, at(4, 3), Qt::Key_Home, ctrl, at(2, 0));
    on("no fixed row: up reaches row 0", {6, 6, 0, 0}, 3, at(3, 1), Qt::Key_Up, none, at(3, 0));
    // 6 - 5 = 1 falls among the fixed rows 0 to 2, so the cell is held at row 3.
    on("three fixed rows hold page up", {6, 20, 1, 3}, 5, at(1, 6), Qt::Key_PageUp, none, at(1, 3));
    on("one cell to move in", {2, 2, 1, 1}, 1, at(1, 1), Qt::Key_End, ctrl, at(1, 1));
}

void TestGridNavigation::moves()
{
    QFETCH(GridBounds, shape);
    QFETCH(int, pageRows);
    QFETCH(GridCursor, cursor);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(GridCursor, expected);

    const auto moved
        = tesmira::navigate(key, Qt::KeyboardModifiers(modifiers), cursor, shape, pageRows);
    // QFAIL leaves the test function, so the optional is read below only when it holds a cursor.
    // Rows where an edge stops the cell need a cursor here too, equal to the one passed in.
    if (!moved)
        QFAIL("the key moved nothing");
    QCOMPARE(moved->col, expected.col);
    QCOMPARE(moved->row, expected.row);
    QCOMPARE(moved->anchorCol, expected.anchorCol);
    QCOMPARE(moved->anchorRow, expected.anchorRow);
}

void TestGridNavigation::keysThatMoveNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("a digit") << int(Qt::Key_4) << int(Qt::NoModifier);
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    // Down, Home and Right move the cell on their own, but Alt or Meta turns them away, and adding
    // Shift to Alt does not change that.
    QTest::newRow("alt+down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("meta+home") << int(Qt::Key_Home) << int(Qt::MetaModifier);
    QTest::newRow("alt+shift+right")
        << int(Qt::Key_Right) << int(Qt::AltModifier | Qt::ShiftModifier);
}

void TestGridNavigation::keysThatMoveNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    // The cell (5, 5) has room on every side, so an empty result cannot come from an edge.
    QVERIFY(!tesmira::navigate(key, Qt::KeyboardModifiers(modifiers), at(5, 5), Program, PageRows)
                 .has_value());
}

// Which cells a range covers, whichever corner the current cell is.
void TestGridNavigation::shiftRange_data()
{
    QTest::addColumn<GridCursor>("cursor");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("inside");

    // The range spans columns 2 to 4 and rows 3 to 5, both ends included. Column 5 and row 2 are
    // each one step outside it.
    QTest::newRow("anchor corner") << GridCursor {4, 5, 2, 3} << 2 << 3 << true;
    QTest::newRow("current corner") << GridCursor {4, 5, 2, 3} << 4 << 5 << true;
    QTest::newRow("middle") << GridCursor {4, 5, 2, 3} << 3 << 4 << true;
    QTest::newRow("one column right") << GridCursor {4, 5, 2, 3} << 5 << 4 << false;
    QTest::newRow("one row above") << GridCursor {4, 5, 2, 3} << 3 << 2 << false;
    // The same rectangle with the corners swapped: the anchor is now the larger one, so the test
    // must not rely on the anchor coming first.
    QTest::newRow("anchor below right") << GridCursor {2, 3, 4, 5} << 3 << 4 << true;
    QTest::newRow("anchor below right, outside") << GridCursor {2, 3, 4, 5} << 1 << 4 << false;
    QTest::newRow("single cell") << at(3, 3) << 3 << 3 << true;
    QTest::newRow("single cell, neighbour") << at(3, 3) << 3 << 4 << false;
}

void TestGridNavigation::shiftRange()
{
    QFETCH(GridCursor, cursor);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, inside);

    QCOMPARE(cursor.inRange(col, row), inside);
}

// No application object is created: these tests only compute with values and need neither widgets
// nor an event loop.
QTEST_APPLESS_MAIN(TestGridNavigation)
#include "tst_grid_navigation.moc"
