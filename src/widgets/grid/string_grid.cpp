#include "widgets/grid/string_grid.hpp"

#include "widgets/grid/cell_delegate.hpp"
#include "widgets/grid/cell_model.hpp"
#include "widgets/grid/cell_name_changes.hpp"
#include "widgets/grid/grid_editor.hpp"
#include "widgets/grid/grid_navigation.hpp"
#include "widgets/guarded.hpp"
#include "widgets/wheel_notch.hpp"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

namespace tesmira {

namespace {

// Where the keys move the current cell: within the non-fixed cells.
constexpr GridBounds Bounds {PageGeometry::ColumnCount, PageGeometry::RowCount,
                             PageGeometry::FixedColumns, PageGeometry::FixedRows};
// The rows that Page Up and Page Down move: every non-fixed row is in view, so a page is all of
// them.
constexpr int PageKeyRows = PageGeometry::RowCount - PageGeometry::FixedRows;

void checkCol(int col)
{
    if (!PageGeometry::isCell(col, 0))
        throw std::out_of_range("Grid index out of range");
}

void checkRow(int row)
{
    if (!PageGeometry::isCell(0, row))
        throw std::out_of_range("Grid index out of range");
}

} // namespace

struct StringGrid::Private
{
    Private(StringGrid *grid, PageCells &shown)
        : q(grid)
        , cells(shown)
        , model(new CellModel(shown, grid))
        , delegate(new CellDelegate(
              grid,
              {[this](int col, int row, QString &value) {
                   raiseEvent(q->OnGetEditText, col, row, value);
               },
               [this](int col, int row, const QString &value) {
                   raiseEvent(q->OnSetEditText, col, row, value);
               },
               [this](const QKeyEvent &key) { keyMove(key.key(), key.modifiers()); },
               [this](int delta) { wheel(delta); }}))
        // Qt's view opens an editor only when the grid asks it to (StringGrid::edit), and only
        // over a cell that the model lets it edit for that while.
        , editor(model, delegate, [this](const QModelIndex &cell) {
            model->setOpening(true);
            q->QTableView::edit(cell, QAbstractItemView::AllEditTriggers, nullptr);
            model->setOpening(false);
        })
    {
        model->OnTextSet = [this](int col, int row) { editor.cellTextSet(col, row); };
    }
    // The editor's and the delegate's handlers hold `this`.
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    StringGrid *q;
    PageCells &cells;
    CellModel *model;
    CellDelegate *delegate;
    // Must stay declared after `model`: members are initialised in this order, and the editor is
    // given the model.
    GridEditor editor;
    // Wheel movement short of a whole notch, kept for the next turn, whether that reaches the grid
    // or the editor.
    int wheelDelta = 0;

    // Qt's indexes take the row first, unlike the column-first order used elsewhere here.
    [[nodiscard]] QModelIndex cellIndex(int col, int row) const { return model->index(row, col); }

    // Raises OnSelectCell and, when allowed, makes the cell current; a move to the current cell
    // raises nothing unless `evenToCurrent`.
    void moveTo(const GridCursor &target, bool evenToCurrent = false)
    {
        const GridCursor &cursor = model->cursor();
        if (target.col == cursor.col && target.row == cursor.row && !evenToCurrent)
            return;
        bool canSelect = true;
        raiseEvent(q->OnSelectCell, target.col, target.row, canSelect);
        if (!canSelect)
            return;
        model->setCursor(target);
        const QModelIndex current = cellIndex(target.col, target.row);
        q->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        q->scrollTo(current);
        q->viewport()->update();
    }

    // Returns whether the key is one that moves the current cell.
    bool keyMove(int key, Qt::KeyboardModifiers modifiers)
    {
        const auto target = navigate(key, modifiers, model->cursor(), Bounds, PageKeyRows);
        if (!target)
            return false;
        // OnSelectCell comes first; moving Qt's current index then closes the editor.
        moveTo(*target);
        return true;
    }

    void wheel(int delta)
    {
        // Two turns of half a notch add up to one row. Each row is a move of its own, so
        // OnSelectCell is asked for every step.
        wheelDelta += delta;
        while (wheelDelta >= WheelNotch) {
            // Taken off before the move, so that a handler that throws does not leave this notch
            // to be counted again.
            wheelDelta -= WheelNotch;
            keyMove(Qt::Key_Up, Qt::NoModifier);
        }
        while (wheelDelta <= -WheelNotch) {
            wheelDelta += WheelNotch;
            keyMove(Qt::Key_Down, Qt::NoModifier);
        }
    }

    void gridKey(QKeyEvent *event)
    {
        if (editor.isOpen()) {
            editor.takeGridKey(event);
            return;
        }
        // Checked before openByKey(), so a shortcut with Alt or Meta goes on to the parent instead
        // of opening the editor.
        if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore();
            return;
        }
        event->accept();
        if (keyMove(event->key(), event->modifiers()) || editor.openByKey(event))
            return;
        event->ignore();
    }

    void press(const QMouseEvent *event)
    {
        const QModelIndex index = q->indexAt(event->position().toPoint());
        const bool onCell = event->button() == Qt::LeftButton && index.isValid()
            && !PageGeometry::isFixed(index.column(), index.row());
        if (!onCell) {
            editor.clickOutsideCells();
            return;
        }
        GridCursor target {index.column(), index.row(), index.column(), index.row()};
        const GridCursor &cursor = model->cursor();
        if (target.col == cursor.col && target.row == cursor.row) {
            editor.clickOnCurrentCell();
            return;
        }
        editor.moveByClick([&] { moveTo(target); });
    }
};

StringGrid::StringGrid(PageCells &cells, QWidget *parent)
    : QTableView(parent)
    , d(std::make_unique<Private>(this, cells))
{
    setModel(d->model);
    setItemDelegate(d->delegate);
    reportCellNameChanges(*this);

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
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
    }
    // Qt's section sizes include the grid line that the widths leave out.
    columns->setDefaultSectionSize(GridMetrics::DefaultColWidth + GridMetrics::LineWidth);
    rows->setDefaultSectionSize(GridMetrics::DefaultRowHeight + GridMetrics::LineWidth);
    for (int col = 0; col < PageGeometry::ColumnCount; ++col)
        columns->resizeSection(col, GridMetrics::DefaultColWidth + GridMetrics::LineWidth);
    for (int row = 0; row < PageGeometry::RowCount; ++row)
        rows->resizeSection(row, GridMetrics::DefaultRowHeight + GridMetrics::LineWidth);

    // Accessibility follows Qt's current index, so it tracks the grid's current cell.
    selectionModel()->setCurrentIndex(
        d->cellIndex(PageGeometry::FixedColumns, PageGeometry::FixedRows),
        QItemSelectionModel::NoUpdate);
}

StringGrid::~StringGrid() = default;

PageCells &StringGrid::cells() const noexcept
{
    return d->cells;
}

int StringGrid::ColWidths(int col) const
{
    checkCol(col);
    return horizontalHeader()->sectionSize(col) - GridMetrics::LineWidth;
}

void StringGrid::setColWidths(int col, int width)
{
    checkCol(col);
    horizontalHeader()->resizeSection(col, std::max(0, width) + GridMetrics::LineWidth);
    updateEditorGeometries();
}

int StringGrid::RowHeights(int row) const
{
    checkRow(row);
    return verticalHeader()->sectionSize(row) - GridMetrics::LineWidth;
}

void StringGrid::setRowHeights(int row, int height)
{
    checkRow(row);
    verticalHeader()->resizeSection(row, std::max(0, height) + GridMetrics::LineWidth);
    updateEditorGeometries();
}

void StringGrid::setCondensedText(int col, bool condensed)
{
    checkCol(col);
    d->model->setCondensed(col, condensed);
}

int StringGrid::Col() const noexcept
{
    return d->model->cursor().col;
}

int StringGrid::Row() const noexcept
{
    return d->model->cursor().row;
}

bool StringGrid::EditorMode() const
{
    return d->editor.isOpen();
}

void StringGrid::closeInplaceEditor()
{
    d->editor.close();
}

void StringGrid::selectCell(int col, int row)
{
    if (!PageGeometry::isCell(col, row) || PageGeometry::isFixed(col, row))
        throw std::out_of_range("Grid index out of range");
    d->editor.moveByClick([&] { d->moveTo({col, row, col, row}, true); });
}

QLineEdit *StringGrid::InplaceEditor() const noexcept
{
    return d->editor.lineEdit();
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
    // The program's handlers run inside this call, and Qt does not support exceptions leaving an
    // event handler.
    guarded([&] { d->gridKey(event); });
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    // Accepted before any handler runs, so a failing one does not let the press go on to the
    // parent. The base class is left out, as it would move Qt's current index without asking
    // OnSelectCell.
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
    // Without the base class, Qt's clicked() signal is not raised.
    event->accept();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void StringGrid::wheelEvent(QWheelEvent *event)
{
    // A purely horizontal turn is left to the parent. A vertical one moves the current cell
    // instead of scrolling the view.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    guarded([&] { d->wheel(delta); });
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    // Qt's own focus handling is done before OnEnter runs, so a handler that fails cannot cut it
    // short.
    QTableView::focusInEvent(event);
    guarded([&] { raiseEvent(OnEnter); });
}

void StringGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    guarded([&] { d->editor.focusLeft(event->reason()); });
}

bool StringGrid::edit(const QModelIndex & /*index*/, EditTrigger /*trigger*/, QEvent * /*event*/)
{
    // Qt's own triggers (a new current index, a key, a click) open nothing: the grid's keys and
    // clicks decide when its editor opens (GridEditor).
    return false;
}

bool StringGrid::focusNextPrevChild(bool next)
{
    bool moved = false;
    guarded([&] {
        // The editor follows the grid in the focus chain, so Shift+Tab from it would stop on
        // the grid: the move starts from the grid instead.
        if (d->editor.isOpen() && d->editor.hasFocus())
            setFocus(Qt::OtherFocusReason);
        moved = QTableView::focusNextPrevChild(next);
    });
    return moved;
}

void StringGrid::keyboardSearch(const QString & /*search*/) { }

} // namespace tesmira
