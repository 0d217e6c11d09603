/*
 * Drives a grid of 18 columns by 17 rows with key, mouse, wheel and focus events, and checks what
 * it selects, edits, draws and tells a screen reader. The init step builds a fresh window, cells
 * and grid for each test or data row, and gives the grid handlers that write lines such as "Select
 * 2,1" into a log. Most tests prepare a cell, act, and compare that log, so the order of the
 * events counts as much as the outcome. The helpers that prepare a cell clear the log afterwards,
 * which keeps the preparation out of the comparison. Cells, grid and handlers take the column
 * first, while the model and the accessibility table take the row first.
 */
#include "widgets/grid/string_grid.hpp"

#include "page/page_cells.hpp"
#include "widgets/error_box.hpp"
#include "widgets/guarded.hpp"

#include "header_cells.hpp"
#include "test_support.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <stdexcept>

using tesmira::StringGrid;

namespace {

// Filled by recordFailure once a test installs it as the exception display, and emptied in cleanup
// so that one test's failures do not count in the next.
QStringList g_shownFailures;

void recordFailure(const std::exception &error)
{
    // The text is copied here because the exception object lives no longer than its handling.
    g_shownFailures << QString::fromUtf8(error.what());
}

// The program's error box, and whether each one opened while the grid was being painted or read.
QWidget *g_boxOwner = nullptr;
// Set by the test around the repaints and reads it forces itself; showInErrorBox copies the value
// at the moment a box is asked for.
bool g_insidePaint = false;
QList<bool> g_boxesOpenedInsidePaint;

void showInErrorBox(const std::exception &error)
{
    // Noted before the box opens, so the entry is there even while the box still waits for its
    // answer.
    g_boxesOpenedInsidePaint << g_insidePaint;
    tesmira::showErrorBox(g_boxOwner, QStringLiteral("tesmira"), QString::fromUtf8(error.what()));
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each test or data
// row. A slot whose name ends in _data fills the table for the slot of the same name without that
// ending, which reads one row at a time through QFETCH. The private functions further down are the
// shared helpers, and the tests reach the cells and the grid through the members that init sets.
class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnFirstCellAtDesignSizes();
    void cellsOutsideGridThrow();
    void sizesMoveFollowingCells_data();
    void sizesMoveFollowingCells();
    void textDrawnInOneLineInsideCell();
    void currentCellFramedWhileFocused();
    void keysMoveCurrentCell_data();
    void keysMoveCurrentCell();
    void otherKeysChangeNothing_data();
    void otherKeysChangeNothing();
    void keysBypassInputMethods();
    void shiftStretchesHighlightedRange();
    void refusedSelectionKeepsCell();
    void clickSelectsCellOrOpensEditor_data();
    void clickSelectsCellOrOpensEditor();
    void dragStretchesNoRange();
    void doubleClickOnCurrentCellOpensEditor();
    void wheelMovesOneRowPerNotch();
    void editingKeysOpenEditor_data();
    void editingKeysOpenEditor();
    void getEditTextChangesEditorValue();
    void escapeKeepsEditing();
    void caretKeysMoveInsideEditor_data();
    void caretKeysMoveInsideEditor();
    void closingOrder_data();
    void closingOrder();
    void moveKeyAtEdgeKeepsEditor();
    void refusedMoveKeepsEditor();
    void tabGoesRoundWindow_data();
    void tabGoesRoundWindow();
    void focusLeavingEditor_data();
    void focusLeavingEditor();
    void settingEditedCellRefillsEditor();
    void settingOtherCellsRaisesNothing();
    void editedMarks_data();
    void editedMarks();
    void refillFailureReachesCaller();
    void longTextsEditedWhole_data();
    void longTextsEditedWhole();
    void drawnTextIsReadToScreenReader();
    void headersFollowFixedCells();
    void failingSetEditTextShownAndEditingGoesOn();
    void failingSelectCellKeepsCell();
    void failingTextFunctionShowsOneBoxAfterPaint_data();
    void failingTextFunctionShowsOneBoxAfterPaint();
    void handlerMayReplaceItself_data();
    void handlerMayReplaceItself();

    // Ends the slots, so that Qt Test runs no function below as a test.
private: // NOLINT(readability-redundant-access-specifiers): `private slots:` above reads as one
    [[nodiscard]] QPoint cellCenter(int col, int row) const;
    [[nodiscard]] QColor cellColor(int col, int row) const;
    [[nodiscard]] QRect inkBounds(int col, int row) const;
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);
    void click(int col, int row);
    void clickAt(QPoint pos);
    void wheelOn(QWidget *target, int delta);
    void goTo(int col, int row);
    void openEditorOn(int col, int row, const QString &text);

    // The cells the grid shows, new for each test, and the window that holds the grid.
    std::unique_ptr<tesmira::PageCells> m_cells;
    // Owns the grid and the button as child widgets, so m_grid and m_button are plain pointers
    // that init sets anew. It must go before m_cells, on which the grid is built.
    std::unique_ptr<QWidget> m_window;
    StringGrid *m_grid = nullptr;
    QPushButton *m_button = nullptr;
    // The log of raised handlers in the order they ran, written as "Select col,row", "Get col,row
    // value" and "Set col,row value". An empty value leaves the blank after the row, as in "Get
    // 4,16 ".
    QStringList m_events;
};

// Builds the state the tests count on: an active window, a focused grid with cell (1, 1) current,
// and an empty log. The tests compute positions from the column widths set here, so a change to
// them shifts the expected rectangles too.
void TestStringGrid::init()
{
    m_cells = std::make_unique<tesmira::PageCells>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(869, 582);
    m_grid = new StringGrid(*m_cells, m_window.get());
    m_grid->setGeometry(80, 8, 767, 441);
    m_button = new QPushButton(QStringLiteral("Write"), m_window.get());
    m_button->setGeometry(80, 520, 161, 25);
    // Columns 0 and 17 keep their initial width of 60.
    for (int col = 1; col <= 16; ++col)
        m_grid->setColWidths(col, 30);
    // The third argument is left alone, so the selection is allowed; tests that refuse a move put
    // their own handler here.
    m_grid->OnSelectCell = [this](int col, int row, bool &) {
        m_events << QStringLiteral("Select %1,%2").arg(col).arg(row);
    };
    m_grid->OnGetEditText = [this](int col, int row, QString &value) {
        m_events << QStringLiteral("Get %1,%2 %3").arg(col).arg(row).arg(value);
    };
    m_grid->OnSetEditText = [this](int col, int row, const QString &value) {
        m_events << QStringLiteral("Set %1,%2 %3").arg(col).arg(row).arg(value);
    };
    m_window->show();
    // The key helpers send to QApplication::focusWidget(), which is null while no window of the
    // program is active, so the window has to be shown and active before the grid takes the focus.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setFocus();
    QVERIFY(m_grid->hasFocus());
    // Comes last, so that nothing raised while the window opened and the grid took the focus
    // counts in a test.
    m_events.clear();
}

// Runs after a failed test as well, so the display function and the globals start afresh for the
// next one.
void TestStringGrid::cleanup()
{
    // Undone first, so that no failure during the teardown reaches a display function that belongs
    // to the finished test.
    tesmira::setExceptionDisplay(nullptr);
    g_shownFailures.clear();
    g_boxesOpenedInsidePaint.clear();
    g_boxOwner = nullptr;
    // Destroys the grid while its cells still exist. The other way round, the grid would outlive
    // the cells it was built on.
    m_window.reset();
    m_cells.reset();
}

QPoint TestStringGrid::cellCenter(int col, int row) const
{
    // The result is in viewport coordinates, which is why the mouse helpers send their events to
    // the viewport and not to the grid. The model's index takes the row first.
    return m_grid->visualRect(m_grid->model()->index(row, col)).center();
}

QColor TestStringGrid::cellColor(int col, int row) const
{
    // The rectangle and the grabbed image both start at the viewport's top-left corner, so the
    // cell's coordinates serve as pixel positions without conversion.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, col));
    // The bottom-right corner stays clear of the text and of the focus frame.
    return m_grid->viewport()->grab().toImage().pixelColor(cell.bottomRight() - QPoint(2, 2));
}

// Where a cell's pixels differ from the colour of its bottom-right corner, relative to the cell;
// empty when the cell shows nothing but its background.
QRect TestStringGrid::inkBounds(int col, int row) const
{
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, col));
    // Grabbing makes the viewport draw itself, so the image shows the present texts and focus
    // without waiting for a paint event.
    const QImage image = m_grid->viewport()->grab().toImage();
    const QColor background = image.pixelColor(cell.bottomRight());
    QRect ink;
    // Each differing pixel joins as a rectangle of 1 by 1, and the first one replaces the null
    // rectangle. With pixels at (2, 3) and (9, 12) inside the cell, the result is QRect(2, 3, 8,
    // 10).
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) != background)
                ink |= QRect(x - cell.left(), y - cell.top(), 1, 1);
    return ink;
}

void TestStringGrid::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Sends the key where a user's key would go: to the editor while it has the focus, otherwise
    // to the grid or the button.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

// Types one key per character. The text must stay within Latin-1, since toLatin1 turns other
// characters into 0; tests for such characters send the text through sendKeyEvent instead.
void TestStringGrid::type(const QString &text)
{
    for (const QChar character : text) {
        // Looked up again for each character, because the first one can open the editor and so
        // move the focus. Typing "41" on the grid sends the 4 to the grid and the 1 to the editor.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, character.toLatin1());
    }
}

void TestStringGrid::click(int col, int row)
{
    clickAt(cellCenter(col, row));
}

void TestStringGrid::clickAt(QPoint pos)
{
    // Mouse events go to the viewport, the widget that shows the cells inside the grid's frame.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

// Sends one wheel event straight to the target. The delta is in eighths of a degree, so 120 is one
// notch of an ordinary wheel away from the user, and -120 one notch towards the user.
void TestStringGrid::wheelOn(QWidget *target, int delta)
{
    const QPoint pos = target->rect().center();
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent returns after the event has been handled, so the event may live on the stack and
    // the caller can check the outcome at once.
    QApplication::sendEvent(target, &event);
}

// Makes a cell current with the editor closed and the log empty. It uses a click, so it works for
// columns 1 to 17 and rows 1 to 16; a click on a fixed cell selects nothing and the comparisons
// below would fail.
void TestStringGrid::goTo(int col, int row)
{
    // A click on the cell that is already current would open its editor, so the click is left out
    // there.
    if (m_grid->Col() != col || m_grid->Row() != row)
        click(col, row);
    QCOMPARE(m_grid->Col(), col);
    QCOMPARE(m_grid->Row(), row);
    m_events.clear();
}

void TestStringGrid::openEditorOn(int col, int row, const QString &text)
{
    // Set while the editor is closed, so the text is in place when Return opens the editor and
    // asks for it.
    m_cells->setText(col, row, text);
    goTo(col, row);
    pressKey(Qt::Key_Return);
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(QApplication::focusWidget(), m_grid->InplaceEditor());
    // Drops the "Get" entry that opening raised. The tests that follow see what happens to an open
    // editor and nothing before it. Return has also selected the whole text, so the next typed
    // character replaces it.
    m_events.clear();
}

// Checks the starting cell, the sizes and the colours before any input. Each column or row takes
// its size plus one pixel of grid line, and the expected rectangles follow from that.
void TestStringGrid::startsOnFirstCellAtDesignSizes()
{
    QCOMPARE(m_grid->Col(), 1);
    QCOMPARE(m_grid->Row(), 1);
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, 1));
    QVERIFY(!m_grid->EditorMode());
    QVERIFY(!m_grid->InplaceEditor()->isVisible());
    QCOMPARE(m_cells->text(1, 1), QString());
    QCOMPARE(m_grid->ColWidths(0), 60);
    QCOMPARE(m_grid->ColWidths(1), 30);
    QCOMPARE(m_grid->ColWidths(17), 60);
    // The width needed for the total below: column 17 starts at 61 + 16 * 31 = 557, and 557 + 142
    // plus its grid line gives 700.
    m_grid->setColWidths(17, 142);

    // The cells take 700 by 289 pixels and the grid is 767 by 441, so neither direction needs to
    // scroll.
    QVERIFY(!m_grid->horizontalScrollBar()->isVisible());
    QVERIFY(!m_grid->verticalScrollBar()->isVisible());
    QCOMPARE(m_grid->visualRect(m_grid->model()->index(1, 1)), QRect(61, 17, 30, 16));
    // Every column and row with its grid line: 700 by 289 pixels.
    const QRect last = m_grid->visualRect(m_grid->model()->index(16, 17));
    // Row 16 starts at 16 * 17 = 272, since each of the 16 rows above it takes 16 pixels and a
    // line.
    QCOMPARE(last, QRect(557, 272, 142, 16));
    // QRect::right() is the last pixel inside, here 698. One more step reaches the grid line at
    // 699, and another turns that position into a count of 700; the height works the same way from
    // 287 to 289.
    QCOMPARE(last.right() + 2, 700);
    QCOMPARE(last.bottom() + 2, 289);

    // A large font does not change the cells' sizes.
    QFont large = m_grid->font();
    large.setPixelSize(40);
    m_grid->setFont(large);
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->visualRect(m_grid->model()->index(1, 1)), QRect(61, 17, 30, 16));
    QCOMPARE(m_grid->visualRect(m_grid->model()->index(16, 17)), QRect(557, 272, 142, 16));

    const QPalette palette = m_grid->palette();
    // The colour checks below tell fixed cells from ordinary ones, which takes two different
    // colours.
    QVERIFY(palette.color(QPalette::Button) != palette.color(QPalette::Base));
    QCOMPARE(cellColor(0, 0), palette.color(QPalette::Button));
    QCOMPARE(cellColor(5, 0), palette.color(QPalette::Button));
    QCOMPARE(cellColor(0, 5), palette.color(QPalette::Button));
    QCOMPARE(cellColor(5, 5), palette.color(QPalette::Base));
    QVERIFY(m_events.isEmpty());
}

// Columns run from 0 to 17 and rows from 0 to 16, so 18, 17 and -1 are the nearest values outside.
// Both the cells and the grid must throw std::out_of_range for them, for reading and for setting
// alike.
void TestStringGrid::cellsOutsideGridThrow()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)m_cells->text(18, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)m_cells->text(1, 17));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)m_cells->typed(18, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_cells->setText(-1, 0, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)m_grid->ColWidths(18));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_grid->setColWidths(-1, 10));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_grid->setDrawnText(18, {}));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)m_grid->RowHeights(17));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_grid->setRowHeights(-1, 20));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_grid->setCondensedText(18, true));
}

// Looks at the drawn pixels, because the way a text is cut off, moved in from the edge or put on
// one line cannot be read back from the grid.
void TestStringGrid::textDrawnInOneLineInsideCell()
{
    m_cells->setText(3, 3, QStringLiteral("W"));
    const QRect ink = inkBounds(3, 3);
    QVERIFY(!ink.isEmpty());
    // The failure message carries the measured distance, which depends on the font's own space
    // beside the letter; 2 or 3 pixels are accepted.
    QVERIFY2(ink.left() >= 2 && ink.left() <= 3, qPrintable(QString::number(ink.left())));
    QVERIFY(ink.top() >= 2);

    // A text wider than its cell stops at the cell's edge.
    m_cells->setText(3, 3, QString(40, QLatin1Char('W')));
    // In a cell 30 pixels wide the positions run from 0 to 29, so 28 or more means the text fills
    // the cell to its edge instead of being shortened early.
    QVERIFY(inkBounds(3, 3).right() >= 28);
    QVERIFY(inkBounds(4, 3).isEmpty());
    m_cells->setText(0, 4, QString(40, QLatin1Char('W')));
    QVERIFY(!inkBounds(0, 4).isEmpty());
    QVERIFY(inkBounds(1, 4).isEmpty());

    // Past the last column lies empty area, which no text reaches either.
    m_cells->setText(17, 5, QString(40, QLatin1Char('W')));
    const QRect lastCell = m_grid->visualRect(m_grid->model()->index(5, 17));
    const QImage image = m_grid->viewport()->grab().toImage();
    // The rightmost pixel of the viewport serves as the sample of the empty area, since the cells
    // end well before it.
    const QColor empty = image.pixelColor(image.width() - 1, lastCell.center().y());
    // Starts two pixels past the cell's last one, because the pixel in between is the grid line
    // and has a colour of its own.
    for (int x = lastCell.right() + 2; x < image.width(); ++x)
        QCOMPARE(image.pixelColor(x, lastCell.center().y()), empty);

    // One line: a line break shows as a blank.
    m_cells->setText(5, 5, QStringLiteral("W\nW"));
    m_cells->setText(6, 5, QStringLiteral("W W"));
    QCOMPARE(inkBounds(5, 5), inkBounds(6, 5));

    // The function changes what is drawn, while the stored text stays whole. Setting an empty
    // function brings the stored text back on screen.
    m_grid->setDrawnText(3, [](const QString &) { return QString(); });
    QVERIFY(inkBounds(3, 3).isEmpty());
    QCOMPARE(m_cells->text(3, 3), QString(40, QLatin1Char('W')));
    m_grid->setDrawnText(3, {});
    QVERIFY(!inkBounds(3, 3).isEmpty());
}

void TestStringGrid::currentCellFramedWhileFocused()
{
    // Cell (1, 1) is current and holds no text, so whatever differs from its background is the
    // focus frame.
    const QRect ink = inkBounds(1, 1);
    QVERIFY(!ink.isEmpty());
    QCOMPARE(ink.topLeft(), QPoint(0, 0));
    // The frame must span nearly the whole cell of 30 by 16 pixels; the two pixels of leeway allow
    // for a frame whose last dots are left out.
    QVERIFY(ink.width() >= 28);
    QVERIFY(ink.height() >= 14);
    QVERIFY(inkBounds(2, 1).isEmpty());
    m_button->setFocus();
    QVERIFY(inkBounds(1, 1).isEmpty());
}

// Each row gives a starting cell, a key and the cell it must lead to. The current cell stays
// within columns 1 to 17 and rows 1 to 16, so Home stops at column 1 and Ctrl+Home at (1, 1), not
// in the fixed cells.
void TestStringGrid::keysMoveCurrentCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("newCol");
    QTest::addColumn<int>("newRow");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("right") << 1 << 1 << int(Qt::Key_Right) << none << 2 << 1;
    QTest::newRow("left") << 5 << 3 << int(Qt::Key_Left) << none << 4 << 3;
    QTest::newRow("down") << 1 << 1 << int(Qt::Key_Down) << none << 1 << 2;
    QTest::newRow("up") << 5 << 3 << int(Qt::Key_Up) << none << 5 << 2;
    QTest::newRow("keypad down") << 1 << 1 << int(Qt::Key_Down) << int(Qt::KeypadModifier) << 1
                                 << 2;
    // From here on some rows start where the key has nowhere to go. They expect the same cell, and
    // so no event at all.
    QTest::newRow("left edge") << 1 << 4 << int(Qt::Key_Left) << none << 1 << 4;
    QTest::newRow("right edge") << 17 << 4 << int(Qt::Key_Right) << none << 17 << 4;
    QTest::newRow("top edge") << 4 << 1 << int(Qt::Key_Up) << none << 4 << 1;
    QTest::newRow("bottom edge") << 4 << 16 << int(Qt::Key_Down) << none << 4 << 16;
    QTest::newRow("home") << 5 << 3 << int(Qt::Key_Home) << none << 1 << 3;
    QTest::newRow("end") << 5 << 3 << int(Qt::Key_End) << none << 17 << 3;
    QTest::newRow("home in first column") << 1 << 3 << int(Qt::Key_Home) << none << 1 << 3;
    QTest::newRow("end in last column") << 17 << 3 << int(Qt::Key_End) << none << 17 << 3;
    QTest::newRow("ctrl+home") << 5 << 3 << int(Qt::Key_Home) << ctrl << 1 << 1;
    QTest::newRow("ctrl+end") << 5 << 3 << int(Qt::Key_End) << ctrl << 17 << 16;
    QTest::newRow("ctrl+end at the end") << 17 << 16 << int(Qt::Key_End) << ctrl << 17 << 16;
    // The whole grid fits in its viewport, so one page goes from row 3 straight to the last row.
    QTest::newRow("page down") << 5 << 3 << int(Qt::Key_PageDown) << none << 5 << 16;
    QTest::newRow("page up") << 5 << 15 << int(Qt::Key_PageUp) << none << 5 << 1;
    QTest::newRow("page down at bottom") << 5 << 16 << int(Qt::Key_PageDown) << none << 5 << 16;
    QTest::newRow("page up at top") << 5 << 1 << int(Qt::Key_PageUp) << none << 5 << 1;
    // Shift moves the current cell just as the plain key does; how it colours the range is checked
    // in shiftStretchesHighlightedRange.
    QTest::newRow("shift+right") << 1 << 1 << int(Qt::Key_Right) << shift << 2 << 1;
    QTest::newRow("shift+page down") << 2 << 2 << int(Qt::Key_PageDown) << shift << 2 << 16;
    QTest::newRow("shift+ctrl+home") << 6 << 6 << int(Qt::Key_Home) << (shift | ctrl) << 1 << 1;
}

void TestStringGrid::keysMoveCurrentCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, newCol);
    QFETCH(int, newRow);

    goTo(col, row);
    pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QStringList expected;
    // A key that leads back to the same cell must not raise OnSelectCell, so Home in column 1
    // expects an empty log.
    if (newCol != col || newRow != row)
        expected << QStringLiteral("Select %1,%2").arg(newCol).arg(newRow);
    QCOMPARE(m_events, expected);
    QCOMPARE(m_grid->Col(), newCol);
    QCOMPARE(m_grid->Row(), newRow);
    // The grid's own Col and Row and the item view's current index have to name the same cell.
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(newRow, newCol));
    QVERIFY(!m_grid->EditorMode());
    QVERIFY(m_grid->hasFocus());
}

void TestStringGrid::otherKeysChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");

    // The texts are what the keyboard delivers with these keys.
    const int none = Qt::NoModifier;
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << none;
    QTest::newRow("delete") << int(Qt::Key_Delete) << "\x7f" << none;
    QTest::newRow("insert") << int(Qt::Key_Insert) << "" << none;
    QTest::newRow("F5") << int(Qt::Key_F5) << "" << none;
    QTest::newRow("ctrl+A") << int(Qt::Key_A) << "\x01" << int(Qt::ControlModifier);
    QTest::newRow("ctrl+V") << int(Qt::Key_V) << "\x16" << int(Qt::ControlModifier);
    // This key delivers a printable text, yet Alt keeps it from opening the editor: the grid has
    // to look at the modifiers as well as the text.
    QTest::newRow("alt+4") << int(Qt::Key_4) << "4" << int(Qt::AltModifier);
    QTest::newRow("alt+down") << int(Qt::Key_Down) << "" << int(Qt::AltModifier);
}

void TestStringGrid::otherKeysChangeNothing()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);

    m_cells->setText(2, 2, QStringLiteral("3A"));
    goTo(2, 2);
    // Sends the text from the table along with the key, as a keyboard does. The pressKey helper
    // offers no way to choose the text.
    QTest::sendKeyEvent(QTest::Click, m_grid, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_events.isEmpty());
    QVERIFY(!m_grid->EditorMode());
    QVERIFY(m_grid->hasFocus());
    QCOMPARE(m_cells->text(2, 2), QStringLiteral("3A"));
    QCOMPARE(m_grid->Col(), 2);
    QCOMPARE(m_grid->Row(), 2);
}

// A key typed on the grid reaches it as a key press, which opens the editor, whatever input method
// the desktop runs: Qt would hand it to the input method over an editable cell, and the grid would
// never see it. The editor itself takes the input method's text.
void TestStringGrid::keysBypassInputMethods()
{
    QVERIFY(!m_grid->testAttribute(Qt::WA_InputMethodEnabled));
    pressKey(Qt::Key_Right);
    // Asked again after a move and again after the focus returns, because Qt's item views set this
    // attribute anew on such changes when the current cell is editable.
    QVERIFY(!m_grid->testAttribute(Qt::WA_InputMethodEnabled));
    m_button->setFocus();
    m_grid->setFocus();
    QVERIFY(!m_grid->testAttribute(Qt::WA_InputMethodEnabled));
    // Opens the editor from the grid. The next Return goes to the editor, which has the focus by
    // then, and closes it.
    pressKey(Qt::Key_Return);
    QVERIFY(m_grid->InplaceEditor()->testAttribute(Qt::WA_InputMethodEnabled));
    // Once the editor has opened and closed again, too.
    pressKey(Qt::Key_Return);
    QVERIFY(!m_grid->EditorMode());
    pressKey(Qt::Key_Down);
    QVERIFY(!m_grid->testAttribute(Qt::WA_InputMethodEnabled));
}

// Shift stretches a range from the cell where it began, here (1, 1), to the current cell. Two
// steps to (2, 2) colour the other three cells of that square, while the current cell keeps the
// ordinary background.
void TestStringGrid::shiftStretchesHighlightedRange()
{
    const QPalette palette = m_grid->palette();
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    QVERIFY(highlight != base);

    pressKey(Qt::Key_Right, Qt::ShiftModifier);
    pressKey(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_events, QStringList({"Select 2,1", "Select 2,2"}));
    QCOMPARE(cellColor(1, 1), highlight);
    QCOMPARE(cellColor(2, 1), highlight);
    QCOMPARE(cellColor(1, 2), highlight);
    QCOMPARE(cellColor(2, 2), base);
    QCOMPARE(cellColor(3, 2), base);
    QCOMPARE(cellColor(2, 3), base);

    // A move without Shift drops the range, so both a cell that was highlighted and the former
    // current cell end with the ordinary background.
    pressKey(Qt::Key_Right);
    QCOMPARE(m_events.last(), QStringLiteral("Select 3,2"));
    QCOMPARE(cellColor(1, 1), base);
    QCOMPARE(cellColor(2, 2), base);
}

// A handler that sets canSelect to false holds the current cell in place, whether the move comes
// from a key, a click or the wheel.
void TestStringGrid::refusedSelectionKeepsCell()
{
    m_grid->OnSelectCell = [this](int col, int row, bool &canSelect) {
        m_events << QStringLiteral("Select %1,%2").arg(col).arg(row);
        canSelect = false;
    };
    pressKey(Qt::Key_Right);
    click(4, 4);
    wheelOn(m_grid->viewport(), -120);
    // The wheel asks for (1, 2) and not (4, 5), because the refused click left the current cell at
    // (1, 1).
    QCOMPARE(m_events, QStringList({"Select 2,1", "Select 4,4", "Select 1,2"}));
    QCOMPARE(m_grid->Col(), 1);
    QCOMPARE(m_grid->Row(), 1);
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, 1));
}

void TestStringGrid::clickSelectsCellOrOpensEditor_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("newCol");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<bool>("editing");

    // Column 18 stands for the empty area right of the cells.
    const int left = Qt::LeftButton;
    QTest::newRow("another cell") << 3 << 4 << left << QStringList {"Select 3,4"} << 3 << 4
                                  << false;
    QTest::newRow("text column") << 17 << 16 << left << QStringList {"Select 17,16"} << 17 << 16
                                 << false;
    // Clicks on the fixed column, the fixed row or the empty area raise nothing and leave (1, 1)
    // current.
    QTest::newRow("address column") << 0 << 5 << left << QStringList {} << 1 << 1 << false;
    QTest::newRow("header row") << 5 << 0 << left << QStringList {} << 1 << 1 << false;
    QTest::newRow("corner") << 0 << 0 << left << QStringList {} << 1 << 1 << false;
    QTest::newRow("empty area") << 18 << 5 << left << QStringList {} << 1 << 1 << false;
    QTest::newRow("right button") << 3 << 4 << int(Qt::RightButton) << QStringList {} << 1 << 1
                                  << false;
    // A left click on the cell that is already current opens its editor, so OnGetEditText is
    // raised and OnSelectCell is not.
    QTest::newRow("current cell") << 1 << 1 << left << QStringList {"Get 1,1 3A"} << 1 << 1 << true;
    QTest::newRow("current cell, right button")
        << 1 << 1 << int(Qt::RightButton) << QStringList {} << 1 << 1 << false;
}

void TestStringGrid::clickSelectsCellOrOpensEditor()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, button);
    QFETCH(QStringList, events);
    QFETCH(int, newCol);
    QFETCH(int, newRow);
    QFETCH(bool, editing);

    m_cells->setText(1, 1, QStringLiteral("3A"));
    // ColCount is 18, so column 18 fails the test and takes the fixed point instead. The last
    // column ends at 557 + 60 - 1 = 616 here, which leaves x = 730 clear of the cells.
    const QPoint pos = col < StringGrid::ColCount ? cellCenter(col, row) : QPoint(730, 100);
    QTest::mouseClick(m_grid->viewport(), Qt::MouseButton(button), Qt::NoModifier, pos);
    QCOMPARE(m_events, events);
    QCOMPARE(m_grid->Col(), newCol);
    QCOMPARE(m_grid->Row(), newRow);
    QCOMPARE(m_grid->EditorMode(), editing);
    QCOMPARE(m_grid->InplaceEditor()->isVisible(), editing);
    // The cast gives both branches one pointer type, since the editor and the grid are unrelated
    // widget classes.
    QCOMPARE(QApplication::focusWidget(),
             editing ? static_cast<QWidget *>(m_grid->InplaceEditor()) : m_grid);
    if (editing) {
        QCOMPARE(m_grid->InplaceEditor()->text(), QStringLiteral("3A"));
        // Opening by a click selects the whole text, so typing replaces it.
        QCOMPARE(m_grid->InplaceEditor()->selectedText(), QStringLiteral("3A"));
    }
}

// The press selects (2, 2), and the moves that follow must neither move the current cell nor
// colour a range, during the drag or after the button is released.
void TestStringGrid::dragStretchesNoRange()
{
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(2, 2));
    QTest::mouseMove(m_grid->viewport(), cellCenter(4, 5));
    QTest::mouseMove(m_grid->viewport(), cellCenter(6, 7));
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(6, 7));
    QTest::mouseMove(m_grid->viewport(), cellCenter(8, 8));
    QCOMPARE(m_events, QStringList {"Select 2,2"});
    QCOMPARE(m_grid->Col(), 2);
    QCOMPARE(m_grid->Row(), 2);
    QCOMPARE(cellColor(4, 5), m_grid->palette().color(QPalette::Base));
}

void TestStringGrid::doubleClickOnCurrentCellOpensEditor()
{
    m_cells->setText(1, 1, QStringLiteral("3A"));
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(1, 1));
    // The cell is current from the start, so no "Select" is expected, and a single "Get" shows
    // that the double click opens the editor once.
    QCOMPARE(m_events, QStringList {"Get 1,1 3A"});
    QVERIFY(m_grid->EditorMode());
}

void TestStringGrid::wheelMovesOneRowPerNotch()
{
    // Row 1 is the topmost row that can be current, so turning upwards raises nothing. The next
    // notch down still moves a full row, which shows that the lost notch was not saved up against
    // it.
    wheelOn(m_grid->viewport(), 120);
    QVERIFY(m_events.isEmpty());
    wheelOn(m_grid->viewport(), -120);
    QCOMPARE(m_events, QStringList {"Select 1,2"});
    // Half a notch moves nothing by itself but is kept: the second -60 makes -120 and moves to row
    // 3. The -240 after it makes two steps, with one "Select" for row 4 and one for row 5.
    wheelOn(m_grid->viewport(), -60);
    QCOMPARE(m_events.size(), 1);
    wheelOn(m_grid->viewport(), -60);
    wheelOn(m_grid->viewport(), -240);
    QCOMPARE(m_events, QStringList({"Select 1,2", "Select 1,3", "Select 1,4", "Select 1,5"}));
    wheelOn(m_grid->viewport(), 120);
    QCOMPARE(m_events.last(), QStringLiteral("Select 1,4"));
    QCOMPARE(m_grid->Row(), 4);
    QCOMPARE(m_grid->Col(), 1);
    QVERIFY(!m_grid->EditorMode());
}

// The keys that open the editor on a cell holding "3A", what each shows, and where the next
// typed character goes.
void TestStringGrid::editingKeysOpenEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("thenTyping1");

    // Takes the texts as QString parameters, so the literals are decoded as UTF-8 and the letters
    // outside Latin-1 survive.
    const auto row = [](const char *name, Qt::Key key, const QString &text, int modifiers,
                        const QStringList &events, const QString &shown, const QString &selected,
                        int caret, const QString &thenTyping1) {
        QTest::newRow(name) << int(key) << text << modifiers << events << shown << selected << caret
                            << thenTyping1;
    };
    const QString get = QStringLiteral("Get 3,2 3A");
    const int none = Qt::NoModifier;
    // Return selects the text, so the 1 typed next replaces it. F2 below leaves the caret at the
    // end without a selection, so the same 1 gives "3A1".
    row("return selects all", Qt::Key_Return, "\r", none, {get}, "3A", "3A", 2, "1");
    row("keypad enter selects all", Qt::Key_Enter, "\r", int(Qt::KeypadModifier), {get}, "3A", "3A",
        2, "1");
    row("F2 puts the caret at the end", Qt::Key_F2, "", none, {get}, "3A", "", 2, "3A1");
    // Keys that change the text raise "Get" with the old text first and then "Set" with the new
    // one. The entry here ends in a blank because the new text is empty.
    row("backspace empties the cell", Qt::Key_Backspace, "\b", none, {get, "Set 3,2 "}, "", "", 0,
        "1");
    row("a digit replaces the text", Qt::Key_4, "4", none, {get, "Set 3,2 4"}, "4", "", 1, "41");
    row("a keypad digit", Qt::Key_7, "7", int(Qt::KeypadModifier), {get, "Set 3,2 7"}, "7", "", 1,
        "71");
    row("a capital", Qt::Key_F, "F", int(Qt::ShiftModifier), {get, "Set 3,2 F"}, "F", "", 1, "F1");
    // The first blank after "3,2" separates the value in the log, and the second is the typed
    // character itself.
    row("a blank", Qt::Key_Space, " ", none, {get, "Set 3,2  "}, " ", "", 1, " 1");
    // The key code says nothing about this character, so the grid has to go by the text the key
    // event carries.
    row("a Cyrillic letter", Qt::Key_unknown, "ж", none, {get, "Set 3,2 ж"}, "ж", "", 1, "ж1");
    // The caret counts UTF-16 units, and this character takes two, so the caret stands at 2 after
    // a single key.
    row("a character outside the BMP", Qt::Key_unknown, "𝔸", none, {get, "Set 3,2 𝔸"}, "𝔸", "", 2,
        "𝔸1");
}

void TestStringGrid::editingKeysOpenEditor()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QStringList, events);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(int, caret);
    QFETCH(QString, thenTyping1);

    m_cells->setText(3, 2, QStringLiteral("3A"));
    goTo(3, 2);
    QTest::sendKeyEvent(QTest::Click, m_grid, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_events, events);
    QLineEdit *editor = m_grid->InplaceEditor();
    QVERIFY(m_grid->EditorMode());
    QVERIFY(editor->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor);
    // The editor covers its cell exactly; the index names row 2, column 3.
    QCOMPARE(editor->geometry(), m_grid->visualRect(m_grid->model()->index(2, 3)));
    QCOMPARE(editor->text(), shown);
    QCOMPARE(editor->selectedText(), selected);
    QCOMPARE(editor->cursorPosition(), caret);
    // A second event is the "Set" of a key that changed the text, and the cell must hold the new
    // text by then. Keys that merely open the editor leave "3A" in place.
    QCOMPARE(m_cells->text(3, 2), events.size() > 1 ? shown : QStringLiteral("3A"));

    type(QStringLiteral("1"));
    // Typing raises one more "Set" with the whole text, not with the added character.
    QCOMPARE(m_events, events + QStringList {"Set 3,2 " + thenTyping1});
    QCOMPARE(m_cells->text(3, 2), thenTyping1);
    QCOMPARE(editor->text(), thenTyping1);
}

// How the editor closes, and the order of the handlers it raises meanwhile: a move by key or
// wheel selects the new cell first, a click closes the editor first.
enum class Closing { Return, KeypadEnter, Down, Up, PageDown, PageUp, WheelDown, Click };

void TestStringGrid::closingOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("closing");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("newCol");
    QTest::addColumn<int>("newRow");

    const auto row = [](const char *name, const char *typed, Closing closing,
                        const QStringList &events, int newCol, int newRow) {
        QTest::newRow(name) << QString::fromLatin1(typed) << int(closing) << events << newCol
                            << newRow;
    };
    // What opening by a typed 7 raises. Closing adds another "Set" with the same value, so each
    // row expects "Set 2,5 7" twice.
    const QStringList typed7 {"Get 2,5 3A", "Set 2,5 7"};
    row("return", "7", Closing::Return, typed7 + QStringList {"Set 2,5 7"}, 2, 5);
    row("keypad enter", "7", Closing::KeypadEnter, typed7 + QStringList {"Set 2,5 7"}, 2, 5);
    // Closing raises "Set" even where nothing was typed, with the text the editor shows.
    row("return, nothing typed", "", Closing::Return, {"Get 2,5 3A", "Set 2,5 3A"}, 2, 5);
    // The log reads: opened with 3A, 7 typed, cell (2, 6) selected, then the closing "Set" for (2,
    // 5). That last entry names the cell that was edited, although another one is current by then.
    row("down", "7", Closing::Down, typed7 + QStringList {"Select 2,6", "Set 2,5 7"}, 2, 6);
    row("up", "7", Closing::Up, typed7 + QStringList {"Select 2,4", "Set 2,5 7"}, 2, 4);
    row("page down", "7", Closing::PageDown, typed7 + QStringList {"Select 2,16", "Set 2,5 7"}, 2,
        16);
    row("page up", "7", Closing::PageUp, typed7 + QStringList {"Select 2,1", "Set 2,5 7"}, 2, 1);
    row("wheel over the editor", "7", Closing::WheelDown,
        typed7 + QStringList {"Select 2,6", "Set 2,5 7"}, 2, 6);
    // Here the closing "Set" comes before the "Select", the reverse of the moves by key and wheel.
    row("click on another cell", "7", Closing::Click,
        typed7 + QStringList {"Set 2,5 7", "Select 4,4"}, 4, 4);
}

void TestStringGrid::closingOrder()
{
    QFETCH(QString, typed);
    QFETCH(int, closing);
    QFETCH(QStringList, events);
    QFETCH(int, newCol);
    QFETCH(int, newRow);

    m_cells->setText(2, 5, QStringLiteral("3A"));
    goTo(2, 5);
    // A typed character opens the editor by itself, so Return is needed just for the row that
    // types nothing.
    if (typed.isEmpty())
        pressKey(Qt::Key_Return);
    else
        type(typed);
    QVERIFY(m_grid->EditorMode());
    switch (Closing(closing)) {
    case Closing::Return:
        pressKey(Qt::Key_Return);
        break;
    case Closing::KeypadEnter:
        pressKey(Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Closing::Down:
        pressKey(Qt::Key_Down);
        break;
    case Closing::Up:
        pressKey(Qt::Key_Up);
        break;
    case Closing::PageDown:
        pressKey(Qt::Key_PageDown);
        break;
    case Closing::PageUp:
        pressKey(Qt::Key_PageUp);
        break;
    case Closing::WheelDown:
        // The wheel event goes to the editor, which lies over the cell, and must still move the
        // grid by one row.
        wheelOn(m_grid->InplaceEditor(), -120);
        break;
    case Closing::Click:
        click(4, 4);
        break;
    }
    QCOMPARE(m_events, events);
    QVERIFY(!m_grid->EditorMode());
    QVERIFY(!m_grid->InplaceEditor()->isVisible());
    QVERIFY(m_grid->hasFocus());
    QCOMPARE(m_grid->Col(), newCol);
    QCOMPARE(m_grid->Row(), newRow);
    // The text belongs to the cell that was edited and must not follow the move to the new one.
    QCOMPARE(m_cells->text(2, 5), typed.isEmpty() ? QStringLiteral("3A") : typed);
}

// Where the focus can go while the editor is open on (2, 2): to another control of the window,
// which closes the editor before that control acts, or to places that leave it open, after which
// typing goes on in the editor.
enum class FocusMove {
    Tab,
    ShiftTab,
    Backtab,
    ButtonClick,
    ProgramFocusesButton,
    ModalDialog,
    Menu,
    PopupWithField,
    GridTakesFocus,
    ClickOnAddress,
    ClickOnHeader,
    ClickPastCells
};

void TestStringGrid::focusLeavingEditor_data()
{
    QTest::addColumn<int>("move");
    QTest::addColumn<QStringList>("events");

    const auto row = [](const char *name, FocusMove move, const QStringList &events) {
        QTest::newRow(name) << int(move) << events;
    };
    // Closing raises "Set" with the unchanged text, which is how the table tells that the editor
    // closed. Rows with an empty list expect it to stay open.
    const QStringList closed {"Set 2,2 3A"};
    row("tab", FocusMove::Tab, closed);
    row("shift+tab", FocusMove::ShiftTab, closed);
    row("backtab", FocusMove::Backtab, closed);
    // The "Set" must stand before "Clicked", so that the button's handler finds the edited text
    // already delivered.
    row("a click on a button closes before it acts", FocusMove::ButtonClick,
        closed + QStringList {"Clicked"});
    row("the program focuses a button", FocusMove::ProgramFocusesButton, closed);
    row("modal dialog", FocusMove::ModalDialog, {});
    row("menu", FocusMove::Menu, {});
    row("popup with a field of its own", FocusMove::PopupWithField, {});
    row("the grid itself", FocusMove::GridTakesFocus, {});
    row("click on the address column", FocusMove::ClickOnAddress, {});
    row("click on the header row", FocusMove::ClickOnHeader, {});
    row("click past the cells", FocusMove::ClickPastCells, {});
}

void TestStringGrid::focusLeavingEditor()
{
    QFETCH(int, move);
    QFETCH(QStringList, events);

    connect(m_button, &QPushButton::clicked, this, [this] { m_events << "Clicked"; });
    openEditorOn(2, 2, QStringLiteral("3A"));
    // The menu, the popup and the dialog are children of the window but live on the stack. They
    // are destroyed when the test returns, before cleanup deletes the window, so the window does
    // not delete them a second time.
    QMenu menu(m_window.get());
    menu.addAction(QStringLiteral("Item"));
    QWidget fieldPopup(m_window.get(), Qt::Popup);
    auto *field = new QLineEdit(&fieldPopup);
    // Chosen before the popup is shown, so the field receives the focus as soon as the popup
    // opens.
    field->setFocus();
    QDialog dialog(m_window.get());
    switch (FocusMove(move)) {
    case FocusMove::Tab:
        pressKey(Qt::Key_Tab);
        break;
    case FocusMove::ShiftTab:
        pressKey(Qt::Key_Tab, Qt::ShiftModifier);
        break;
    case FocusMove::Backtab:
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case FocusMove::ButtonClick:
        QTest::mouseClick(m_button, Qt::LeftButton);
        break;
    case FocusMove::ProgramFocusesButton:
        m_button->setFocus();
        break;
    case FocusMove::ModalDialog: {
        bool dialogWasActive = false;
        bool editingDuringDialog = false;
        // exec() blocks until the dialog is closed, so the checks have to run from its event loop.
        // The timer fires there, notes whether the editor is still open, and accepts the dialog;
        // the results are verified after exec() returns, where a failure can end the test.
        QTimer::singleShot(0, &dialog, [&] {
            dialogWasActive = QTest::qWaitForWindowActive(&dialog);
            editingDuringDialog = m_grid->EditorMode();
            dialog.accept();
        });
        dialog.exec();
        QVERIFY(dialogWasActive);
        QVERIFY(editingDuringDialog);
        // The window system hands the activation back to the window when the dialog closes.
        m_window->activateWindow();
        // Activation arrives through the window system and may take a while. The checks on the
        // focus widget below need the window to be active again.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_window.get(); }));
        break;
    }
    case FocusMove::Menu:
    case FocusMove::PopupWithField: {
        const bool takesFocus = FocusMove(move) == FocusMove::PopupWithField;
        QWidget *popup = takesFocus ? &fieldPopup : static_cast<QWidget *>(&menu);
        popup->move(m_window->mapToGlobal(QPoint(300, 300)));
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Only the popup with a field takes the focus for itself; checking it shows that this case
        // does put the focus elsewhere while the editor is open.
        if (takesFocus)
            QCOMPARE(QApplication::focusWidget(), field);
        popup->close();
        break;
    }
    case FocusMove::GridTakesFocus:
        m_grid->setFocus();
        break;
    case FocusMove::ClickOnAddress:
        click(0, 2);
        break;
    case FocusMove::ClickOnHeader:
        click(2, 0);
        break;
    case FocusMove::ClickPastCells:
        clickAt(QPoint(730, 100));
        break;
    }
    QCOMPARE(m_events, events);
    if (!events.isEmpty()) {
        QVERIFY(!m_grid->EditorMode());
        QVERIFY(!m_grid->InplaceEditor()->isVisible());
        // The grid and the button are the stops in the window's Tab order, so Tab and Shift+Tab
        // lead to the same place as the click and the direct setFocus.
        QVERIFY(m_button->hasFocus());
        return;
    }
    QVERIFY(m_grid->EditorMode());
    // When the program focuses the grid, the focus may rest there until the next key, so it is not
    // checked yet for that case. The final comparison covers it once keys have been pressed.
    if (FocusMove(move) != FocusMove::GridTakesFocus)
        QCOMPARE(QApplication::focusWidget(), m_grid->InplaceEditor());
    // Keys go on into the editor, even those that reached the grid.
    pressKey(Qt::Key_End);
    type(QStringLiteral("5"));
    QCOMPARE(m_events, QStringList {"Set 2,2 3A5"});
    QCOMPARE(QApplication::focusWidget(), m_grid->InplaceEditor());
}

// The handler may change the text on its way into the editor. The cell keeps its "3A" while the
// editor shows "7F", and closing stores "7F" in the cell and raises "Set" with it, though nothing
// was typed.
void TestStringGrid::getEditTextChangesEditorValue()
{
    m_cells->setText(1, 1, QStringLiteral("3A"));
    m_grid->OnGetEditText = [this](int col, int row, QString &value) {
        m_events << QStringLiteral("Get %1,%2 %3").arg(col).arg(row).arg(value);
        value = QStringLiteral("7F");
    };
    pressKey(Qt::Key_F2);
    QCOMPARE(m_events, QStringList {"Get 1,1 3A"});
    QCOMPARE(m_grid->InplaceEditor()->text(), QStringLiteral("7F"));
    QCOMPARE(m_cells->text(1, 1), QStringLiteral("3A"));
    pressKey(Qt::Key_Return);
    QCOMPARE(m_events, QStringList({"Get 1,1 3A", "Set 1,1 7F"}));
    QCOMPARE(m_cells->text(1, 1), QStringLiteral("7F"));
}

// Escape neither closes the editor nor takes back what was typed. The cell has held "4" since the
// key was pressed, and it still does afterwards.
void TestStringGrid::escapeKeepsEditing()
{
    m_cells->setText(1, 1, QStringLiteral("3A"));
    type(QStringLiteral("4"));
    m_events.clear();
    int windowEscapes = 0;
    // Stands for a window that reacts to Escape. It would fire if the editor let the key through,
    // so a count of 0 shows that the editor keeps the key to itself.
    QShortcut escape(QKeySequence(Qt::Key_Escape), m_window.get());
    connect(&escape, &QShortcut::activated, this, [&] { ++windowEscapes; });
    pressKey(Qt::Key_Escape);
    QCOMPARE(windowEscapes, 0);
    QVERIFY(m_events.isEmpty());
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(m_grid->InplaceEditor()->text(), QStringLiteral("4"));
    QCOMPARE(m_cells->text(1, 1), QStringLiteral("4"));
    QCOMPARE(QApplication::focusWidget(), m_grid->InplaceEditor());
}

void TestStringGrid::caretKeysMoveInsideEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("caret");

    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << 1;
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << 3;
    QTest::newRow("home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 0;
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << int(Qt::NoModifier) << 3;
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 3;
    QTest::newRow("ctrl+left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 0;
}

void TestStringGrid::caretKeysMoveInsideEditor()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, caret);

    m_cells->setText(5, 5, QStringLiteral("3AB"));
    // A cell in the middle, so a key that wrongly moved the current cell would have room to do so
    // and be noticed.
    goTo(5, 5);
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_Left);
    // F2 puts the caret behind "3AB" at 3, and Left takes it to 2. From there each key of the
    // table has a distinct way to go: Left to 1, End to 3, Home to 0.
    QCOMPARE(m_grid->InplaceEditor()->cursorPosition(), 2);
    m_events.clear();
    pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_events.isEmpty());
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(m_grid->InplaceEditor()->cursorPosition(), caret);
    QCOMPARE(m_grid->Col(), 5);
    QCOMPARE(m_grid->Row(), 5);
}

// In the last row Down and Page Down lead to no other cell. The editor then stays open, and
// neither "Select" nor a closing "Set" is raised.
void TestStringGrid::moveKeyAtEdgeKeepsEditor()
{
    goTo(4, 16);
    type(QStringLiteral("7"));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_PageDown);
    QCOMPARE(m_events, QStringList({"Get 4,16 ", "Set 4,16 7"}));
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(QApplication::focusWidget(), m_grid->InplaceEditor());
}

void TestStringGrid::refusedMoveKeepsEditor()
{
    openEditorOn(3, 3, QStringLiteral("3A"));
    m_grid->OnSelectCell = [this](int col, int row, bool &canSelect) {
        m_events << QStringLiteral("Select %1,%2").arg(col).arg(row);
        canSelect = false;
    };
    pressKey(Qt::Key_Down);
    // A refused move stops after the question: no closing "Set" follows, because the editor closes
    // after a selection that succeeded.
    QCOMPARE(m_events, QStringList {"Select 3,4"});
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(m_grid->Row(), 3);
    QCOMPARE(QApplication::focusWidget(), m_grid->InplaceEditor());
}

void TestStringGrid::tabGoesRoundWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("shift+tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier);
    QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
}

// With two stops in the window, each key leads from the grid to the button and back. Tab therefore
// leaves the grid instead of moving from cell to cell, and the current cell stays where it was.
void TestStringGrid::tabGoesRoundWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_button->hasFocus());
    pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_grid->hasFocus());
    QVERIFY(m_events.isEmpty());
    QCOMPARE(m_grid->Col(), 1);
    QCOMPARE(m_grid->Row(), 1);
}

// When the program sets the cell that is being edited, the editor takes over the new text, even
// though the user had typed something else. This raises "Get", as opening does, and no "Set".
void TestStringGrid::settingEditedCellRefillsEditor()
{
    openEditorOn(3, 3, QStringLiteral("3A"));
    type(QStringLiteral("4"));
    m_events.clear();
    m_cells->setText(3, 3, QStringLiteral("5B"));
    QCOMPARE(m_events, QStringList {"Get 3,3 5B"});
    QCOMPARE(m_cells->text(3, 3), QStringLiteral("5B"));
    QLineEdit *editor = m_grid->InplaceEditor();
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(editor->text(), QStringLiteral("5B"));
    QCOMPARE(editor->selectedText(), QStringLiteral("5B"));

    // The refill selected the whole text, so the typed C replaces "5B".
    type(QStringLiteral("C"));
    QCOMPARE(m_events, QStringList({"Get 3,3 5B", "Set 3,3 C"}));
}

// What marks a cell as edited by the user, and what forgets it.
enum class AfterTyping { Nothing, EditorClosed, ProgramSetsText, EditsCleared };

void TestStringGrid::editedMarks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, const char *typed, AfterTyping after, bool edited,
                        const char *text) {
        QTest::newRow(name) << QString::fromLatin1(typed) << int(after) << edited
                            << QString::fromLatin1(text);
    };
    row("typed, editor open", "41", AfterTyping::Nothing, true, "41");
    row("typed, editor closed", "41", AfterTyping::EditorClosed, true, "41");
    // Typing counts as an edit even when it ends in the same text, so the mark cannot come from
    // comparing the old text with the new.
    row("the shown text typed again", "3A", AfterTyping::EditorClosed, true, "3A");
    // Closing raises "Set" but leaves an untouched cell unmarked.
    row("opened and closed untouched", "", AfterTyping::EditorClosed, false, "3A");
    row("typed, then set by the program", "41", AfterTyping::ProgramSetsText, false, "5B");
    // Forgetting the edits clears the marks and keeps the typed text.
    row("typed, then edits forgotten", "41", AfterTyping::EditsCleared, false, "41");
}

void TestStringGrid::editedMarks()
{
    QFETCH(QString, typed);
    QFETCH(int, after);
    QFETCH(bool, edited);
    QFETCH(QString, text);

    m_cells->setText(2, 2, QStringLiteral("3A"));
    m_cells->setText(3, 2, QStringLiteral("3B"));
    click(2, 2);
    pressKey(Qt::Key_F2);
    QVERIFY(m_grid->EditorMode());
    if (!typed.isEmpty()) {
        // F2 leaves the caret at the end with nothing selected, so without this the typed "41"
        // would make "3A41".
        m_grid->InplaceEditor()->selectAll();
        type(typed);
    }
    switch (AfterTyping(after)) {
    case AfterTyping::Nothing:
        break;
    case AfterTyping::EditorClosed:
        pressKey(Qt::Key_Return);
        break;
    case AfterTyping::ProgramSetsText:
        m_cells->setText(2, 2, QStringLiteral("5B"));
        // Closing the editor afterwards must not bring the mark back, which is why Return comes
        // after the program's text here.
        pressKey(Qt::Key_Return);
        break;
    case AfterTyping::EditsCleared:
        pressKey(Qt::Key_Return);
        m_cells->forgetTyped();
        break;
    }
    QCOMPARE(m_cells->text(2, 2), text);
    QCOMPARE(m_cells->typed(2, 2), edited);
    // One neighbour was set by the program and the other was left alone; neither may carry a mark.
    QVERIFY(!m_cells->typed(3, 2));
    QVERIFY(!m_cells->typed(1, 1));
}

// Texts set by the program raise no handler, in ordinary cells and in the fixed row and column
// alike. With an editor open on (1, 1), setting its neighbour leaves the editor as it is.
void TestStringGrid::settingOtherCellsRaisesNothing()
{
    m_cells->setText(4, 4, QStringLiteral("12"));
    m_cells->setText(0, 3, QStringLiteral("000020h"));
    m_cells->setText(5, 0, QStringLiteral("4"));
    QVERIFY(m_events.isEmpty());
    QCOMPARE(m_cells->text(4, 4), QStringLiteral("12"));
    QCOMPARE(m_cells->text(0, 3), QStringLiteral("000020h"));
    QCOMPARE(m_cells->text(5, 0), QStringLiteral("4"));
    QCOMPARE(m_grid->Col(), 1);
    QCOMPARE(m_grid->Row(), 1);

    openEditorOn(1, 1, QStringLiteral("3A"));
    m_cells->setText(2, 1, QStringLiteral("FF"));
    QVERIFY(m_events.isEmpty());
    QCOMPARE(m_grid->InplaceEditor()->text(), QStringLiteral("3A"));
}

// A handler that throws while the program sets a cell hands its exception to the code that called
// setText, since that code can deal with it. The new text is in the cell by then, so the caller
// finds "5B" there despite the exception.
void TestStringGrid::refillFailureReachesCaller()
{
    openEditorOn(1, 1, QStringLiteral("3A"));
    m_grid->OnGetEditText = [](int, int, QString &) { throw std::runtime_error("read failed"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_cells->setText(1, 1, QStringLiteral("5B")));
    QCOMPARE(m_cells->text(1, 1), QStringLiteral("5B"));
    QVERIFY(g_shownFailures.isEmpty());
}

void TestStringGrid::longTextsEditedWhole_data()
{
    QTest::addColumn<int>("length");

    QTest::newRow("1000") << 1000;
    // QLineEdit cuts texts at 32767 characters unless told otherwise, so 40000 shows that the
    // editor lifts that limit.
    QTest::newRow("beyond QLineEdit's default limit") << 40000;
}

void TestStringGrid::longTextsEditedWhole()
{
    QFETCH(int, length);

    const QString text(length, QLatin1Char('A'));
    m_cells->setText(1, 1, text);
    QCOMPARE(m_cells->text(1, 1), text);
    pressKey(Qt::Key_F2);
    QCOMPARE(m_grid->InplaceEditor()->text(), text);
    type(QStringLiteral("B"));
    QCOMPARE(m_cells->text(1, 1), text + QLatin1Char('B'));
    pressKey(Qt::Key_Return);
    // One "Get" on opening, one "Set" for the typed B and one "Set" on closing.
    QCOMPARE(m_events.size(), 3);
    QCOMPARE(m_events.last(), QStringLiteral("Set 1,1 ") + text + QLatin1Char('B'));
    QCOMPARE(m_cells->text(1, 1), text + QLatin1Char('B'));
}

// The function set for column 17 decides what a screen reader hears there as well as what is
// drawn. Column 1 has no such function and reads the stored text.
void TestStringGrid::drawnTextIsReadToScreenReader()
{
    m_grid->setDrawnText(17, [](const QString &text) {
        QString drawn = text;
        for (QChar &character : drawn)
            if (!character.isPrint())
                character = QLatin1Char('.');
        return drawn;
    });
    // An octal escape ends after three digits, so the b stays a letter of its own; a hexadecimal
    // escape would take the b as another digit.
    const QString withControl = QStringLiteral("a\001b");
    m_cells->setText(17, 2, withControl);
    m_cells->setText(1, 2, withControl);

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(m_grid);
    QVERIFY(grid);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    QAccessibleInterface *textCell = table->cellAt(2, 17);
    QVERIFY(textCell);
    QCOMPARE(textCell->text(QAccessible::Name), QStringLiteral("a.b"));
    QAccessibleInterface *byteCell = table->cellAt(2, 1);
    QVERIFY(byteCell);
    QCOMPARE(byteCell->text(QAccessible::Name), withControl);
    QCOMPARE(m_cells->text(17, 2), withControl);

    m_grid->setDrawnText(17, {});
    QCOMPARE(table->cellAt(2, 17)->text(QAccessible::Name), withControl);
}

// A screen reader heads the cells with the fixed row's and the fixed column's texts, whenever
// they change, and with a column's name where its fixed-row cell is empty.
void TestStringGrid::headersFollowFixedCells()
{
    QAccessibleTableInterface *table
        = QAccessible::queryAccessibleInterface(m_grid)->tableInterface();
    QVERIFY(table);
    // Gives the column's header first and the row's second, for a cell named column first as
    // elsewhere in the tests.
    const auto headers = [&](int col, int row) {
        QAccessibleTableCellInterface *cell = table->cellAt(row, col)->tableCellInterface();
        return QStringList {testing::takeHeaderName(cell->columnHeaderCells()),
                            testing::takeHeaderName(cell->rowHeaderCells())};
    };
    QCOMPARE(headers(3, 2), QStringList({"", ""}));

    m_cells->setText(3, 0, QStringLiteral("2"));
    m_cells->setText(0, 2, QStringLiteral("000010h"));
    QCOMPARE(headers(3, 2), QStringList({"2", "000010h"}));
    m_cells->setText(0, 2, QStringLiteral("FFFFFFFF0h"));
    // Read again after the change, so a header text kept from the first reading would be noticed.
    QCOMPARE(headers(3, 2), QStringList({"2", "FFFFFFFF0h"}));
    QCOMPARE(table->rowDescription(2), QStringLiteral("FFFFFFFF0h"));

    m_grid->setColumnHeaderName(17, QStringLiteral("Text"));
    // Column 3 has "2" in its fixed row, and that text wins over the name. The name comes into use
    // once the fixed cell is emptied below.
    m_grid->setColumnHeaderName(3, QStringLiteral("unused"));
    QCOMPARE(headers(17, 2), QStringList({"Text", "FFFFFFFF0h"}));
    QCOMPARE(table->columnDescription(17), QStringLiteral("Text"));
    QCOMPARE(headers(3, 2)[0], QStringLiteral("2"));
    m_cells->setText(3, 0, QString());
    QCOMPARE(headers(3, 2)[0], QStringLiteral("unused"));
    m_grid->setColumnHeaderName(17, QString());
    QCOMPARE(table->columnDescription(17), QString());
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             m_grid->setColumnHeaderName(18, QStringLiteral("x")));
    // The cells keep reading their own texts.
    QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Name), QString());
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("FFFFFFFF0h"));
}

// When OnSetEditText throws on a typed key, the exception goes to the display function and the
// editing goes on. The cell already holds the typed text, so a failing handler does not lose it.
void TestStringGrid::failingSetEditTextShownAndEditingGoesOn()
{
    tesmira::setExceptionDisplay(recordFailure);
    m_cells->setText(1, 1, QStringLiteral("3A"));
    m_grid->OnSetEditText = [this](int col, int row, const QString &value) {
        m_events << QStringLiteral("Set %1,%2 %3").arg(col).arg(row).arg(value);
        throw std::runtime_error("write failed");
    };
    type(QStringLiteral("4"));
    QCOMPARE(g_shownFailures, QStringList {"write failed"});
    QCOMPARE(m_cells->text(1, 1), QStringLiteral("4"));
    QVERIFY(m_grid->EditorMode());

    type(QStringLiteral("1"));
    QCOMPARE(g_shownFailures.size(), 2);
    QCOMPARE(m_cells->text(1, 1), QStringLiteral("41"));
    pressKey(Qt::Key_Return);
    // The typed 4, the typed 1 and the closing each raise the handler, and each failure is shown.
    // The last one does not keep the editor open.
    QCOMPARE(g_shownFailures.size(), 3);
    QVERIFY(!m_grid->EditorMode());
    QCOMPARE(m_events, QStringList({"Get 1,1 3A", "Set 1,1 4", "Set 1,1 41", "Set 1,1 41"}));

    // The grid must take keys again after the failures, so a plain move is tried.
    pressKey(Qt::Key_Down);
    QCOMPARE(m_events.last(), QStringLiteral("Select 1,2"));
    QCOMPARE(m_grid->Row(), 2);
}

void TestStringGrid::failingSelectCellKeepsCell()
{
    tesmira::setExceptionDisplay(recordFailure);
    // A handler that throws counts as a refusal: the key and the click each show one failure, and
    // the current cell stays at (1, 1).
    m_grid->OnSelectCell = [](int, int, bool &) { throw std::runtime_error("select failed"); };
    pressKey(Qt::Key_Right);
    click(5, 5);
    QCOMPARE(g_shownFailures, QStringList({"select failed", "select failed"}));
    QCOMPARE(m_grid->Col(), 1);
    QCOMPARE(m_grid->Row(), 1);
    QVERIFY(m_grid->hasFocus());
}

// A drawn-text or spoken-text function that fails while the grid is painted or read to a screen
// reader: the cell shows its own text meanwhile, and the failure opens one error box once the
// paint or the read is over, however often the cells are painted or read again; new cell texts
// let a failure show again.
void TestStringGrid::failingTextFunctionShowsOneBoxAfterPaint_data()
{
    QTest::addColumn<bool>("spoken");

    QTest::newRow("drawn text, while painting") << false;
    QTest::newRow("spoken text, while a screen reader reads") << true;
}

void TestStringGrid::failingTextFunctionShowsOneBoxAfterPaint()
{
    QFETCH(bool, spoken);

    testing::ModalAnswerer answerer;
    // The display function reads this owner when it opens a box, so it is set before the function
    // is installed.
    g_boxOwner = m_window.get();
    tesmira::setExceptionDisplay(showInErrorBox);
    m_cells->setText(17, 3, QStringLiteral("AB"));
    QAccessibleTableInterface *table
        = QAccessible::queryAccessibleInterface(m_grid)->tableInterface();
    QVERIFY(table);
    const auto fail = [] { throw std::runtime_error("no glyphs"); };
    if (spoken)
        m_grid->setSpokenText([&](int, int, const QString &) -> QString {
            fail();
            return {};
        });
    else
        m_grid->setDrawnText(17, [&](const QString &) -> QString {
            fail();
            return {};
        });
    // Each round paints or reads the cells twice, as a page display or a screen reader does; the
    // cell reads its own text meanwhile.
    QStringList heard;
    const auto paintOrRead = [&] {
        g_insidePaint = true;
        for (int round = 0; round < 2; ++round) {
            if (spoken)
                heard << table->cellAt(3, 17)->text(QAccessible::Name);
            else
                m_grid->viewport()->repaint();
        }
        g_insidePaint = false;
    };

    paintOrRead();
    // The failure has happened by now, but its box must wait for the event loop, which has not run
    // since.
    QVERIFY(g_boxesOpenedInsidePaint.isEmpty());
    // The cell falls back to its own text "AB". Looking at it paints the grid once more and fails
    // again, which must not add a box either.
    if (!spoken)
        QVERIFY(!inkBounds(17, 3).isEmpty());
    // Runs the event loop, which lets the postponed box open.
    QVERIFY(QTest::qWaitFor([&] { return answerer.boxes.size() == 1; }));
    QCOMPARE(answerer.texts(), QStringList {"no glyphs"});
    QCOMPARE(g_boxesOpenedInsidePaint, QList<bool> {false});

    paintOrRead();
    // Shows that something does not happen, so there is nothing to wait for; the pause gives a
    // second box time to appear.
    QTest::qWait(50);
    QCOMPARE(answerer.boxes.size(), 1);

    m_cells->setText(17, 3, QStringLiteral("CD"));
    paintOrRead();
    QVERIFY(QTest::qWaitFor([&] { return answerer.boxes.size() == 2; }));
    QCOMPARE(g_boxesOpenedInsidePaint, QList<bool>({false, false}));
    // Three calls of two readings each: four with the first text and two with the second. A
    // failing function leaves the stored text to be read.
    if (spoken)
        QCOMPARE(heard, QStringList({"AB", "AB", "AB", "AB", "CD", "CD"}));
}

// A handler may replace itself while it runs: the running one lives on to its end, and the next
// event goes to the new one.
enum class Handler { SelectCell, GetEditText, SetEditText, Enter };

void TestStringGrid::handlerMayReplaceItself_data()
{
    QTest::addColumn<int>("handler");

    QTest::newRow("OnSelectCell") << int(Handler::SelectCell);
    QTest::newRow("OnGetEditText") << int(Handler::GetEditText);
    QTest::newRow("OnSetEditText") << int(Handler::SetEditText);
    QTest::newRow("OnEnter") << int(Handler::Enter);
}

void TestStringGrid::handlerMayReplaceItself()
{
    QFETCH(int, handler);

    // Removes the handlers from init, so the log holds nothing but the lines of the handler under
    // test. An unset handler is simply not raised.
    m_grid->OnSelectCell = nullptr;
    m_grid->OnGetEditText = nullptr;
    m_grid->OnSetEditText = nullptr;
    // Long enough to live on the heap, so that reading it from a destroyed closure is caught.
    const QString first = QStringLiteral("first handler, after it replaced itself: ")
        + QString(64, QLatin1Char('x'));
    const auto second = [this] { m_events << QStringLiteral("second handler"); };
    std::function<void()> raise;
    // Each case installs a handler that first replaces itself and then reads its captured text,
    // and sets raise to an action that raises the event once and can be repeated.
    switch (Handler(handler)) {
    case Handler::SelectCell:
        m_grid->OnSelectCell = [this, first, second](int, int, bool &) {
            m_grid->OnSelectCell = [second](int, int, bool &) { second(); };
            // Reads a capture after the assignment above has replaced the stored function, so the
            // running closure must still be alive at this point.
            m_events << first;
        };
        raise = [this] { pressKey(Qt::Key_Right); };
        break;
    case Handler::GetEditText:
        m_grid->OnGetEditText = [this, first, second](int, int, QString &) {
            m_grid->OnGetEditText = [second](int, int, QString &) { second(); };
            m_events << first;
        };
        // Opening raises the event. The Return closes the editor again, so the second call can
        // open it anew.
        raise = [this] {
            pressKey(Qt::Key_F2);
            pressKey(Qt::Key_Return);
        };
        break;
    case Handler::SetEditText:
        m_grid->OnSetEditText = [this, first, second](int, int, const QString &) {
            m_grid->OnSetEditText = [second](int, int, const QString &) { second(); };
            m_events << first;
        };
        raise = [this] { type(QStringLiteral("4")); };
        break;
    case Handler::Enter:
        m_grid->OnEnter = [this, first, second] {
            m_grid->OnEnter = second;
            m_events << first;
        };
        // The grid has the focus from init, so it must lose it first for OnEnter to be raised.
        raise = [this] {
            m_button->setFocus();
            m_grid->setFocus();
        };
        break;
    }
    // The first call reaches the handler that replaces itself, and the second must reach its
    // replacement.
    raise();
    raise();
    QCOMPARE(m_events, QStringList({first, "second handler"}));
}

// A column's width or a row's height moves the cells after it; a negative size counts as 0.
void TestStringGrid::sizesMoveFollowingCells_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("reported");
    QTest::addColumn<QRect>("sizedCell");
    QTest::addColumn<QRect>("nextCell");

    // Cell (1, 3) or (2, 1) is sized; the one after it moves.
    QTest::newRow("taller row") << false << 30 << 30 << QRect(61, 51, 30, 30)
                                << QRect(61, 82, 30, 16);
    // A height of 0 still leaves the grid line, so the next row starts one pixel further down, at
    // 52.
    QTest::newRow("negative row height")
        << false << -5 << 0 << QRect(61, 51, 30, 0) << QRect(61, 52, 30, 16);
    // Column 2 starts at 61 + 30 + 1 = 92, and at a width of 50 column 3 follows at 92 + 50 + 1 =
    // 143.
    QTest::newRow("wider column") << true << 50 << 50 << QRect(92, 17, 50, 16)
                                  << QRect(143, 17, 30, 16);
    QTest::newRow("negative column width")
        << true << -5 << 0 << QRect(92, 17, 0, 16) << QRect(93, 17, 30, 16);
}

void TestStringGrid::sizesMoveFollowingCells()
{
    QFETCH(bool, column);
    QFETCH(int, size);
    QFETCH(int, reported);
    QFETCH(QRect, sizedCell);
    QFETCH(QRect, nextCell);

    const auto rect
        = [&](int col, int row) { return m_grid->visualRect(m_grid->model()->index(row, col)); };
    if (column) {
        m_grid->setColWidths(2, size);
        // Reads back the size the grid keeps, so -5 must come back as 0.
        QCOMPARE(m_grid->ColWidths(2), reported);
        QCOMPARE(rect(2, 1), sizedCell);
        QCOMPARE(rect(3, 1), nextCell);
    } else {
        m_grid->setRowHeights(3, size);
        QCOMPARE(m_grid->RowHeights(3), reported);
        QCOMPARE(rect(1, 3), sizedCell);
        QCOMPARE(rect(1, 4), nextCell);
    }
}

// Creates the application object and runs the slots. The class is defined in a source file and
// uses Q_OBJECT, so the code moc generates for it has to be included below, after the class.
QTEST_MAIN(TestStringGrid)
#include "tst_string_grid.moc"
