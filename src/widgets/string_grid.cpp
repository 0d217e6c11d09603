/*
 * Implements a grid of texts with a fixed number of cells on top of QTableView, with its own
 * current cell, Shift range and in-place editor. CellModel holds the texts, CellDelegate draws
 * them by looking at the model and the shared Cursor, and Private turns keys, clicks and wheel
 * turns into moves or into opening and closing the editor. Events of the grid arrive through the
 * overrides, those of the editor through eventFilter(), and both run Private's code inside
 * guarded(). Typed text goes into the model with each edit; closing the editor stores what still
 * differs and raises OnSetEditText once more.
 */
#include "widgets/string_grid.hpp"

#include "widgets/cell_painter.hpp"
#include "widgets/grid_accessibility.hpp"
#include "widgets/guarded.hpp"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace tesmira {

namespace {

// The cells that can be current: moveTo() clamps into this range, which keeps the cursor out of
// the fixed row and column.
constexpr int FirstCol = StringGrid::FixedCols;
constexpr int LastCol = StringGrid::ColCount - 1;
constexpr int FirstRow = StringGrid::FixedRows;
constexpr int LastRow = StringGrid::RowCount - 1;
constexpr int GridLineWidth = 1;
constexpr int TextIndent = StringGrid::TextIndent;
// Qt gives wheel turns in eighths of a degree, so 120 is a turn of 15 degrees, the usual step of a
// mouse wheel.
constexpr int WheelNotch = 120;

// The arrays in CellModel are indexed without a check of their own, so the public methods that
// take a column or a row go through checkCol() or checkCell() first.
void checkCol(int col)
{
    if (col < 0 || col >= StringGrid::ColCount)
        throw std::out_of_range("Grid index out of range");
}

void checkCell(int col, int row)
{
    checkCol(col);
    if (row < 0 || row >= StringGrid::RowCount)
        throw std::out_of_range("Grid index out of range");
}

bool isFixed(int col, int row) noexcept
{
    return col < FirstCol || row < FirstRow;
}

// The current cell and the other corner of the range stretched with Shift.
struct Cursor
{
    int col = FirstCol;
    int row = FirstRow;
    int anchorCol = FirstCol;
    int anchorRow = FirstRow;

    // Minimum and maximum let the anchor lie on either side of the current cell: with the current
    // column 2 and the anchor column 4, columns 2 to 4 are inside. When both corners are the same
    // cell, the range is that one cell.
    [[nodiscard]] bool inRange(int c, int r) const noexcept
    {
        return c >= std::min(col, anchorCol) && c <= std::max(col, anchorCol)
            && r >= std::min(row, anchorRow) && r <= std::max(row, anchorRow);
    }
};

// The cell texts, and what each column shows of them.
class CellModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent) const override
    {
        // A valid parent is a cell, and the cells of a table have no children.
        return parent.isValid() ? 0 : StringGrid::RowCount;
    }

    [[nodiscard]] int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : StringGrid::ColCount;
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // This role gives the stored text; the delegate does not use it but asks shownText() for
        // what the column draws.
        if (role == Qt::DisplayRole)
            return text(index.column(), index.row());
        if (role == Qt::AccessibleTextRole)
            return spokenText(index.column(), index.row());
        return {};
    }

    // A screen reader's headers: the fixed row's and the fixed column's cells.
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override
    {
        const bool columns = orientation == Qt::Horizontal;
        if (section < 0 || section >= (columns ? StringGrid::ColCount : StringGrid::RowCount))
            return {};
        // A column takes its title from row 0 and a row from column 0, so the fixed cells serve as
        // headers although Qt's own header views are hidden.
        const QString &fixedCell = columns ? text(section, 0) : text(0, section);
        return m_headers.headerData(orientation, section, fixedCell, role);
    }

    // Cells are neither selectable nor editable for Qt, because the range and the editor are kept
    // by the grid itself.
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    [[nodiscard]] const QString &text(int col, int row) const
    {
        return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }

    // Whether the user changed the cell's text in the editor since the program last set it.
    [[nodiscard]] bool edited(int col, int row) const
    {
        return m_edited[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }

    // Emits nothing, since no role that data() answers depends on these marks.
    void clearEdited() noexcept { m_edited = {}; }

    // A text the user typed.
    void setEditedText(int col, int row, const QString &text)
    {
        // The order matters: setText() clears the mark, so it can be set only afterwards. A slot
        // connected to dataChanged runs inside setText() and still finds the mark cleared.
        setText(col, row, text);
        m_edited[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = true;
    }

    // A text the program sets.
    void setText(int col, int row, const QString &text)
    {
        m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
        m_edited[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = false;
        const QModelIndex cell = index(row, col);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::AccessibleTextRole});
        // A fixed cell is also the source of a header in headerData(), so a change of its text has
        // to be reported as a header change too.
        if (row < StringGrid::FixedRows)
            emit headerDataChanged(Qt::Horizontal, col, col);
        if (col < StringGrid::FixedCols)
            emit headerDataChanged(Qt::Vertical, row, row);
    }

    void setColumnHeaderName(int col, const QString &name)
    {
        m_headers.setColumnName(col, name);
        emit headerDataChanged(Qt::Horizontal, col, col);
    }

    // What is drawn in the cell; a failing drawn-text function leaves the text itself.
    [[nodiscard]] QString shownText(int col, int row) const
    {
        const QString &cellText = text(col, row);
        const auto &drawnText = m_drawnText[static_cast<std::size_t>(col)];
        if (!drawnText)
            return cellText;
        // Starts out as the plain text because guarded() ends a failure inside: when the function
        // throws, the assignment is skipped and this value is returned.
        QString shown = cellText;
        guarded([&] { shown = drawnText(cellText); });
        return shown;
    }

    [[nodiscard]] QString spokenText(int col, int row) const
    {
        // The function for speech gets the drawn text as its third argument, not the stored one.
        // Without such a function, or when it throws, the drawn text is what is spoken.
        QString spoken = shownText(col, row);
        if (m_spokenText)
            guarded([&] { spoken = m_spokenText(col, row, spoken); });
        return spoken;
    }

    void setSpokenText(std::function<QString(int, int, const QString &)> spokenText)
    {
        m_spokenText = std::move(spokenText);
        // The function is given the column and row, so a new one can change the speech of each
        // cell, and the whole table is reported as changed.
        emit dataChanged(index(0, 0), index(StringGrid::RowCount - 1, StringGrid::ColCount - 1),
                         {Qt::AccessibleTextRole});
    }

    [[nodiscard]] bool condensed(int col) const
    {
        return m_condensed[static_cast<std::size_t>(col)];
    }

    void setCondensed(int col, bool condensed)
    {
        m_condensed[static_cast<std::size_t>(col)] = condensed;
        // Reports the display role alone, since spokenText() does not look at the condensed
        // setting.
        emit dataChanged(index(0, col), index(StringGrid::RowCount - 1, col), {Qt::DisplayRole});
    }

    void setDrawnText(int col, std::function<QString(const QString &)> drawnText)
    {
        m_drawnText[static_cast<std::size_t>(col)] = std::move(drawnText);
        emit dataChanged(index(0, col), index(StringGrid::RowCount - 1, col),
                         {Qt::DisplayRole, Qt::AccessibleTextRole});
    }

private:
    // Indexed by row first and column second, the reverse of the argument order of the methods.
    // Both are plain integers, so a mix-up compiles.
    std::array<std::array<QString, StringGrid::ColCount>, StringGrid::RowCount> m_cells;
    std::array<std::array<bool, StringGrid::ColCount>, StringGrid::RowCount> m_edited {};
    // An empty function means that the column draws its text as it is stored.
    std::array<std::function<QString(const QString &)>, StringGrid::ColCount> m_drawnText;
    std::function<QString(int, int, const QString &)> m_spokenText;
    std::array<bool, StringGrid::ColCount> m_condensed {};
    GridHeaders m_headers;
};

// Draws a cell: fixed cells in the button colour, the Shift range highlighted, the current cell
// framed while the grid has the focus, the text in one line from 2 pixels inside the corner
// (drawCellText).
class CellDelegate final : public QAbstractItemDelegate
{
public:
    CellDelegate(const CellModel *model, const Cursor *cursor, const QLineEdit *editor,
                 QObject *parent)
        : QAbstractItemDelegate(parent)
        , m_model(model)
        , m_cursor(cursor)
        , m_editor(editor)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const int col = index.column();
        const int row = index.row();
        const bool fixed = isFixed(col, row);
        // While a cell is edited the focus is on the editor and not on the grid, so both count;
        // otherwise opening the editor would make the grid look as if it had lost the focus.
        const bool focused = option.widget && (option.widget->hasFocus() || m_editor->hasFocus());
        const bool current = col == m_cursor->col && row == m_cursor->row;
        // With the focus in the grid the current cell gets the dotted frame instead of the
        // highlight. Without the focus there is no frame, so the current cell is highlighted like
        // the rest of the range and can still be found.
        const bool highlighted = !fixed && m_cursor->inRange(col, row) && !(current && focused);

        const QPalette &palette = option.palette;
        QPalette::ColorRole background = QPalette::Base;
        QPalette::ColorRole foreground = QPalette::Text;
        if (fixed) {
            background = QPalette::Button;
            foreground = QPalette::ButtonText;
        } else if (highlighted) {
            background = QPalette::Highlight;
            foreground = QPalette::HighlightedText;
        }

        const QRect cell = option.rect;
        painter->save();
        painter->fillRect(cell, palette.color(background));
        painter->setFont(option.font);
        painter->setPen(palette.color(foreground));
        // The indent is taken off the width and height as well, so the rectangle ends at the
        // cell's right and bottom edge. A column narrower than the indent gives a width of 0, not
        // a negative one.
        const QRect textRect(cell.left() + TextIndent, cell.top() + TextIndent,
                             std::max(0, cell.width() - TextIndent),
                             std::max(0, cell.height() - TextIndent));
        drawCellText(*painter, textRect, m_model->shownText(col, row), palette.color(background),
                     m_model->condensed(col));
        if (current && focused && !fixed) {
            // A pen of width 0 is cosmetic: it draws one device pixel whatever the painter's
            // scale.
            painter->setPen(QPen(palette.color(foreground), 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // With such a pen drawRect() reaches one pixel further right and down than the
            // rectangle's size, so one is taken off to keep the frame inside the cell.
            painter->drawRect(cell.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {StringGrid::DefaultColWidth, StringGrid::DefaultRowHeight};
    }

private:
    // These are read afresh at each paint. A moved cursor therefore needs no message to the
    // delegate, just an update of the viewport.
    const CellModel *m_model;
    const Cursor *m_cursor;
    const QLineEdit *m_editor;
};

bool isTypedText(const QKeyEvent *event)
{
    if (event->text().isEmpty()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Judged by whole code points: a character outside the Basic Multilingual Plane takes two
    // UTF-16 units, and neither half is printable alone. Control characters, such as the one
    // Delete may carry, fail the test.
    const QList<uint> codePoints = event->text().toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [](uint codePoint) { return QChar::isPrint(codePoint); });
}

bool isEnter(int key) noexcept
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Holds the grid's state and what input does to it. `editing` decides how a key or click is taken;
// editCol and editRow are meaningful while it is true. The methods call the program's handlers
// directly and let their exceptions pass, so calls from Qt have to come in through guarded().
struct StringGrid::Private
{
    explicit Private(StringGrid *grid)
        : q(grid)
    { }

    StringGrid *q;
    CellModel *model = nullptr;
    QLineEdit *editor = nullptr;
    Cursor cursor;
    bool editing = false;
    // Kept apart from the cursor because keyboardMove() moves the cursor before it closes the
    // editor: on a move from row 3 to row 4 the typed text must still go to row 3.
    int editCol = FirstCol;
    int editRow = FirstRow;
    // The part of a wheel turn that has not yet made a full notch; it keeps its sign between
    // events.
    int wheelDelta = 0;

    [[nodiscard]] QModelIndex cellIndex(int col, int row) const { return model->index(row, col); }

    [[nodiscard]] bool editorHasFocus() const
    {
        // In an inactive window hasFocus() is false, while the window still remembers the editor
        // as its focus widget; the second test covers that state.
        return editor->hasFocus() || q->window()->focusWidget() == editor;
    }

    // Raises OnSelectCell and, when allowed, makes the cell current; false when nothing moved.
    bool moveTo(int col, int row, bool extend)
    {
        // Clamping comes before the comparison, so a step beyond the edge ends as a move to the
        // cell that is already current and returns false without raising OnSelectCell.
        col = std::clamp(col, FirstCol, LastCol);
        row = std::clamp(row, FirstRow, LastRow);
        if (col == cursor.col && row == cursor.row)
            return false;
        // The handler runs before the cursor changes: Col() and Row() still give the old cell
        // inside it, and a handler that throws leaves the current cell where it was.
        bool canSelect = true;
        if (q->OnSelectCell)
            q->OnSelectCell(col, row, canSelect);
        if (!canSelect)
            return false;
        cursor.col = col;
        cursor.row = row;
        // A plain move takes the anchor along and so shrinks the range to one cell; an extending
        // move leaves it as the fixed corner.
        if (!extend) {
            cursor.anchorCol = col;
            cursor.anchorRow = row;
        }
        const QModelIndex current = cellIndex(col, row);
        // Moves Qt's current index without selecting anything, since the range is drawn from the
        // cursor and not from the selection model.
        q->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        q->scrollTo(current);
        // The whole viewport is repainted because a changed range can alter the highlight of cells
        // far from the old and new current cell.
        q->viewport()->update();
        return true;
    }

    // A move by key or wheel: the new cell is selected first, then the editor closes.
    void keyboardMove(int col, int row, bool extend)
    {
        // When OnSelectCell refuses or the edge stops the move, the editor stays open with its
        // text.
        if (moveTo(col, row, extend) && editing)
            closeEditor();
    }

    void placeEditor() { editor->setGeometry(q->visualRect(cellIndex(editCol, editRow))); }

    void openEditor(bool selectAll)
    {
        const int col = cursor.col;
        const int row = cursor.row;
        QString value = model->text(col, row);
        // Filled before the handler runs, so that a handler looking at the editor finds the cell's
        // text there, and filled again below because the handler may change `value`.
        editor->setText(value);
        if (q->OnGetEditText)
            q->OnGetEditText(col, row, value);
        editor->setText(value);
        if (selectAll)
            editor->selectAll();
        else
            editor->end(false);
        // Set before placeEditor(), which takes the cell to cover from these two.
        editCol = col;
        editRow = row;
        // Reached only when OnGetEditText has returned; if it throws, the grid is not left in edit
        // mode.
        editing = true;
        placeEditor();
        editor->show();
        editor->raise();
        editor->setFocus(Qt::OtherFocusReason);
    }

    // Called when the program sets the text of the cell being edited. Without it closeEditor()
    // would find the editor's old text different from the model's and write it over the new one.
    void refillEditor(const QString &text)
    {
        QString value = text;
        editor->setText(value);
        if (q->OnGetEditText)
            q->OnGetEditText(editCol, editRow, value);
        editor->setText(value);
        editor->selectAll();
    }

    void closeEditor()
    {
        if (!editing)
            return;
        // Cleared first: the focus moves below must not close the editor a second time.
        editing = false;
        // Read before setFocus() below, which raises OnEnter, so that nothing that handler does to
        // the editor changes what is stored.
        const QString text = editor->text();
        // Hiding the focused editor would pass the focus on along the Tab chain.
        if (editorHasFocus())
            q->setFocus(Qt::OtherFocusReason);
        editor->hide();
        // Looking at a cell without changing it leaves its edited mark alone. A value that
        // OnGetEditText replaced differs from the stored text and is therefore stored, and marked,
        // as an edit.
        if (model->text(editCol, editRow) != text)
            model->setEditedText(editCol, editRow, text);
        // Raised at each close, also when the text is unchanged.
        if (q->OnSetEditText)
            q->OnSetEditText(editCol, editRow, text);
    }

    // Runs at each change the user makes, so Cells() gives the new text while the editor is still
    // open.
    void userEdited(const QString &text)
    {
        if (!editing)
            return;
        model->setEditedText(editCol, editRow, text);
        if (q->OnSetEditText)
            q->OnSetEditText(editCol, editRow, text);
    }

    void focusLeft(Qt::FocusReason reason)
    {
        // A switch to another window or an opened popup, such as the editor's context menu, is a
        // passing loss of focus and leaves the editor open.
        if (!editing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        // A click on the cells hands the focus to the grid before the press is seen.
        const QWidget *now = QApplication::focusWidget();
        if (now == q || now == editor)
            return;
        closeEditor();
    }

    void wheel(int delta)
    {
        // Fine-grained wheels send less than a notch at a time, so the parts are added up: three
        // events of 50 make 150, which moves one row up and leaves 30 for the next event.
        wheelDelta += delta;
        while (wheelDelta >= WheelNotch) {
            // Taken off before the move, so that a handler that throws does not have the same
            // notch applied again at the next event.
            wheelDelta -= WheelNotch;
            keyboardMove(cursor.col, cursor.row - 1, false);
        }
        while (wheelDelta <= -WheelNotch) {
            wheelDelta += WheelNotch;
            keyboardMove(cursor.col, cursor.row + 1, false);
        }
    }

    // Up, Down, Page Up and Page Down move the current cell also from the editor.
    bool verticalMove(const QKeyEvent *event)
    {
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        // A page is as long as the whole range of movable rows, so the clamp in moveTo() takes
        // Page Up to the first and Page Down to the last of them. With rows 1 to 5 a page is 5,
        // and Page Up from row 3 asks for row -2 and gets row 1.
        const int pageRows = LastRow - FirstRow + 1;
        switch (event->key()) {
        case Qt::Key_Up:
            keyboardMove(cursor.col, cursor.row - 1, extend);
            return true;
        case Qt::Key_Down:
            keyboardMove(cursor.col, cursor.row + 1, extend);
            return true;
        case Qt::Key_PageUp:
            keyboardMove(cursor.col, cursor.row - pageRows, extend);
            return true;
        case Qt::Key_PageDown:
            keyboardMove(cursor.col, cursor.row + pageRows, extend);
            return true;
        default:
            return false;
        }
    }

    void gridKey(QKeyEvent *event)
    {
        if (editing) {
            // Keys the editor passed up go on to the window; keys that reached the grid while
            // the editor is open belong to the editor.
            if (editorHasFocus()) {
                event->ignore();
                return;
            }
            editor->setFocus(Qt::OtherFocusReason);
            // The key passes eventFilter() on its way like one typed in the editor. If the editor
            // leaves it, Qt offers it to the parents and it comes back here, where the branch
            // above now ignores it.
            QCoreApplication::sendEvent(editor, event);
            event->accept();
            return;
        }
        if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore();
            return;
        }
        // Accepted up front, so that a key whose handler throws still counts as used; the last
        // line takes this back for keys the grid has no use for.
        event->accept();
        if (verticalMove(event))
            return;
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_Left:
            keyboardMove(cursor.col - 1, cursor.row, extend);
            return;
        case Qt::Key_Right:
            keyboardMove(cursor.col + 1, cursor.row, extend);
            return;
        case Qt::Key_Home:
            // Ctrl adds the jump to the first row; otherwise the row stays.
            keyboardMove(FirstCol, ctrl ? FirstRow : cursor.row, extend);
            return;
        case Qt::Key_End:
            keyboardMove(LastCol, ctrl ? LastRow : cursor.row, extend);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openEditor(true);
            return;
        case Qt::Key_F2:
            openEditor(false);
            return;
        // Needs its own case because isTypedText() does not count it as printable. Passed on to
        // the editor while the whole text is selected, it empties the cell and leaves the editor
        // open.
        case Qt::Key_Backspace:
            openEditor(true);
            QCoreApplication::sendEvent(editor, event);
            return;
        default:
            break;
        }
        if (isTypedText(event)) {
            openEditor(true);
            // The key that opened the editor is its first input: it replaces the selected text.
            QCoreApplication::sendEvent(editor, event);
            return;
        }
        event->ignore();
    }

    // Names the keys that the grid handles in place of the open editor. Both the ShortcutOverride
    // and the KeyPress branch of editorEvent() ask it, so a key added here needs a matching action
    // there. Home and End without Ctrl are left to QLineEdit as caret moves.
    [[nodiscard]] static bool isEditorKey(const QKeyEvent *event) noexcept
    {
        if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Consumed by editorEvent() but given no action by verticalMove(), so the editor stays
        // open and a dialog around the grid does not see the key.
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            return event->modifiers() & Qt::ControlModifier;
        default:
            return false;
        }
    }

    // Handles what the grid takes from the editor; `consumed` is settled before any handler runs,
    // so a failing handler does not let the key through to the editor and back to the grid.
    void editorEvent(QEvent *event, bool &consumed)
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Keeps the editor's keys from being taken as shortcuts of the window.
            if (isEditorKey(static_cast<QKeyEvent *>(event))) {
                event->accept();
                consumed = true;
            }
            return;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!isEditorKey(key))
                return;
            key->accept();
            consumed = true;
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            // QLineEdit has no use for Ctrl+Home and Ctrl+End; in one line they mean Home and End.
            if (key->key() == Qt::Key_Home)
                editor->home(shift);
            else if (key->key() == Qt::Key_End)
                editor->end(shift);
            else if (isEnter(key->key()))
                closeEditor();
            else
                verticalMove(key);
            return;
        }
        case QEvent::FocusOut:
            // `consumed` stays false here, so QLineEdit still gets the event and can stop its
            // caret.
            focusLeft(static_cast<QFocusEvent *>(event)->reason());
            return;
        case QEvent::Wheel: {
            auto *wheelEvent = static_cast<QWheelEvent *>(event);
            const int delta = wheelEvent->angleDelta().y();
            // A purely sideways turn has no vertical part and is left to the editor.
            if (delta == 0)
                return;
            wheelEvent->accept();
            consumed = true;
            wheel(delta);
            return;
        }
        default:
            return;
        }
    }

    void press(const QMouseEvent *event)
    {
        const QModelIndex index = q->indexAt(event->position().toPoint());
        const bool onCell = event->button() == Qt::LeftButton && index.isValid()
            && !isFixed(index.column(), index.row());
        if (!onCell) {
            // A press on a fixed cell, beside the cells or with another button selects nothing, so
            // an open editor keeps its text and gets the focus back.
            if (editing)
                editor->setFocus(Qt::MouseFocusReason);
            return;
        }
        const int col = index.column();
        const int row = index.row();
        if (col == cursor.col && row == cursor.row) {
            if (editing)
                editor->setFocus(Qt::MouseFocusReason);
            else
                openEditor(true);
            return;
        }
        // A click closes the editor before the new cell is selected.
        closeEditor();
        // The editor is closed by now, so it stays closed even when OnSelectCell refuses the new
        // cell, unlike after a refused move by key.
        moveTo(col, row, false);
    }
};

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent)
    , d(std::make_unique<Private>(this))
{
    d->model = new CellModel(this);
    // A child of the viewport, because visualRect() gives the cell's place in viewport coordinates
    // and the editor has to be clipped at the viewport's edge.
    d->editor = new QLineEdit(viewport());
    setModel(d->model);
    setItemDelegate(new CellDelegate(d->model, &d->cursor, d->editor, this));

    // Qt's own selection, editing, dragging and Tab movement between cells are switched off, since
    // Private does this work or the grid goes without it; Tab leaves the grid instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);

    QHeaderView *columns = horizontalHeader();
    QHeaderView *rows = verticalHeader();
    columns->hide();
    rows->hide();
    for (QHeaderView *header : {columns, rows}) {
        // Without this the style's minimum section size would stop a column or row from being made
        // as small as setColWidths() and setRowHeights() allow.
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
    }
    // Qt's section sizes include the grid line that the widths leave out.
    columns->setDefaultSectionSize(DefaultColWidth + GridLineWidth);
    rows->setDefaultSectionSize(DefaultRowHeight + GridLineWidth);
    for (int col = 0; col < ColCount; ++col)
        columns->resizeSection(col, DefaultColWidth + GridLineWidth);
    for (int row = 0; row < RowCount; ++row)
        rows->resizeSection(row, DefaultRowHeight + GridLineWidth);

    // Accessibility follows Qt's current index, so it tracks the grid's current cell.
    selectionModel()->setCurrentIndex(d->cellIndex(FirstCol, FirstRow),
                                      QItemSelectionModel::NoUpdate);

    QLineEdit *editor = d->editor;
    editor->setFrame(false);
    // Takes the focus by a click or setFocus() but is no Tab stop of its own.
    editor->setFocusPolicy(Qt::ClickFocus);
    // QLineEdit's default limit is 32767 characters; a longer cell text would be cut when the
    // editor opens and the cut text stored when it closes.
    editor->setMaxLength(std::numeric_limits<int>::max());
    editor->hide();
    editor->installEventFilter(this);
    // textEdited is emitted for the user's changes but not for setText(), so filling the editor
    // does not mark the cell as edited.
    connect(editor, &QLineEdit::textEdited, this,
            [this](const QString &text) { guarded([&] { d->userEdited(text); }); });
}

StringGrid::~StringGrid()
{
    // The editor outlives this object until QWidget deletes the children.
    d->editor->removeEventFilter(this);
    disconnect(d->editor, nullptr, this, nullptr);
}

QString StringGrid::Cells(int col, int row) const
{
    checkCell(col, row);
    return d->model->text(col, row);
}

void StringGrid::setCells(int col, int row, const QString &text)
{
    checkCell(col, row);
    d->model->setText(col, row, text);
    if (d->editing && col == d->editCol && row == d->editRow)
        d->refillEditor(text);
}

bool StringGrid::Edited(int col, int row) const
{
    checkCell(col, row);
    return d->model->edited(col, row);
}

void StringGrid::clearEdited() noexcept
{
    d->model->clearEdited();
}

int StringGrid::ColWidths(int col) const
{
    checkCol(col);
    return horizontalHeader()->sectionSize(col) - GridLineWidth;
}

void StringGrid::setColWidths(int col, int width)
{
    checkCol(col);
    // A width of 64 gives a section of 65 with its grid line. A negative width counts as 0, which
    // leaves the one pixel of the line, and ColWidths() then returns 0.
    horizontalHeader()->resizeSection(col, std::max(0, width) + GridLineWidth);
    // A new width also shifts the columns to its right, so the editor is placed again whichever
    // column was changed.
    if (d->editing)
        d->placeEditor();
}

int StringGrid::RowHeights(int row) const
{
    // Column 0 exists whatever the row, so this tests the row alone.
    checkCell(0, row);
    return verticalHeader()->sectionSize(row) - GridLineWidth;
}

void StringGrid::setRowHeights(int row, int height)
{
    checkCell(0, row);
    verticalHeader()->resizeSection(row, std::max(0, height) + GridLineWidth);
    if (d->editing)
        d->placeEditor();
}

void StringGrid::setCondensedText(int col, bool condensed)
{
    checkCol(col);
    d->model->setCondensed(col, condensed);
}

int StringGrid::Col() const noexcept
{
    return d->cursor.col;
}

int StringGrid::Row() const noexcept
{
    return d->cursor.row;
}

bool StringGrid::EditorMode() const noexcept
{
    return d->editing;
}

QLineEdit *StringGrid::InplaceEditor() const noexcept
{
    return d->editor;
}

void StringGrid::setDrawnText(int col, std::function<QString(const QString &)> drawnText)
{
    checkCol(col);
    d->model->setDrawnText(col, std::move(drawnText));
}

void StringGrid::setSpokenText(std::function<QString(int, int, const QString &)> spokenText)
{
    d->model->setSpokenText(std::move(spokenText));
}

void StringGrid::setColumnHeaderName(int col, const QString &name)
{
    checkCol(col);
    d->model->setColumnHeaderName(col, name);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    guarded([&] { d->gridKey(event); });
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    guarded([&] { d->press(event); });
}

void StringGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging stretches no range.
    event->accept();
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

// Qt sends the second press of a double click as this event. Handled as a press, it opens the
// editor of the cell that the first press made current.
void StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    guarded([&] { d->press(event); });
}

void StringGrid::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        // Left to the parent widget, which may scroll sideways.
        event->ignore();
        return;
    }
    event->accept();
    guarded([&] { d->wheel(delta); });
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // A copy is called, so a handler that replaces OnEnter while it runs does not destroy itself.
    if (const auto handler = OnEnter)
        guarded(handler);
}

void StringGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    guarded([&] { d->focusLeft(event->reason()); });
}

bool StringGrid::edit(const QModelIndex &, EditTrigger, QEvent *)
{
    // The grid opens its own editor; Qt's delegate editors never open.
    return false;
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->editor)
        return QTableView::eventFilter(watched, event);
    bool consumed = false;
    guarded([&] { d->editorEvent(event, consumed); });
    return consumed;
}

bool StringGrid::focusNextPrevChild(bool next)
{
    bool moved = false;
    guarded([&] {
        // The editor follows the grid in the focus chain, so Shift+Tab from it would stop on
        // the grid: the move starts from the grid instead.
        if (d->editing && d->editorHasFocus())
            setFocus(Qt::OtherFocusReason);
        // When the focus lands outside the grid, focusLeft() closes the open editor and its text
        // is stored.
        moved = QWidget::focusNextPrevChild(next);
    });
    return moved;
}

void StringGrid::updateEditorGeometries()
{
    // Qt places the editors it opened itself; the grid's own is unknown to it and has to follow
    // the layout here.
    QTableView::updateEditorGeometries();
    if (d->editing)
        d->placeEditor();
}

// Empty on purpose of the cursor: Qt's search by typing would move its current index and leave the
// grid's cursor behind. Typed text opens the editor in gridKey() instead.
void StringGrid::keyboardSearch(const QString &) { }

} // namespace tesmira
