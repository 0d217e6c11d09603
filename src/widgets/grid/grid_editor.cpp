/*
 * Decides when the grid's cell editor opens and which keys and clicks reach it. Opening goes
 * through the function given to the constructor, for the model's current cell, while the delegate
 * owns the state: whether an editor is open, which cell it edits and whether it has the focus.
 */
#include "widgets/grid/grid_editor.hpp"

#include "widgets/grid/cell_delegate.hpp"
#include "widgets/grid/cell_model.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace tesmira {

namespace {

bool isTypedText(const QKeyEvent *event)
{
    // The empty text must be ruled out here, because all_of() is true for an empty range.
    if (event->text().isEmpty()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Whole code points are tested, so a character outside the basic plane is not judged by its
    // surrogate halves.
    const QList<uint> codePoints = event->text().toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [](uint codePoint) { return QChar::isPrint(codePoint); });
}

} // namespace

GridEditor::GridEditor(CellModel *model, CellDelegate *delegate,
                       std::function<void(const QModelIndex &cell)> open)
    : m_model(model)
    , m_delegate(delegate)
    , m_open(std::move(open))
{ }

QLineEdit *GridEditor::lineEdit() const noexcept
{
    return m_delegate->editor();
}

bool GridEditor::isOpen() const
{
    return m_delegate->editedIndex().isValid();
}

bool GridEditor::hasFocus() const
{
    return m_delegate->editorHasFocus();
}

// Returns whether the key was used; on false nothing has been opened and the key is left to the
// caller.
bool GridEditor::openByKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        open(true);
        return true;
    case Qt::Key_F2:
        open(false);
        return true;
    case Qt::Key_Backspace:
        // With the whole text selected, the Backspace passed on deletes all of it, not just the
        // last character.
        open(true);
        QCoreApplication::sendEvent(lineEdit(), event);
        return true;
    default:
        break;
    }
    if (!isTypedText(event))
        return false;
    open(true);
    // The key that opened the editor is its first input: it replaces the selected text.
    QCoreApplication::sendEvent(lineEdit(), event);
    return true;
}

void GridEditor::takeGridKey(QKeyEvent *event)
{
    // An editor with the focus is not sent the key again; ignoring it lets Qt offer it to the
    // parent widget.
    if (hasFocus()) {
        event->ignore();
        return;
    }
    lineEdit()->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(lineEdit(), event);
    // Accepted last, since the editor may have left the same event ignored.
    event->accept();
}

void GridEditor::clickOnCurrentCell()
{
    // An open editor only gets the focus; opening it again would select its text anew.
    if (isOpen())
        lineEdit()->setFocus(Qt::MouseFocusReason);
    else
        open(true);
}

void GridEditor::clickOutsideCells()
{
    if (isOpen())
        lineEdit()->setFocus(Qt::MouseFocusReason);
}

void GridEditor::open(bool selectAll)
{
    const GridCursor &cursor = m_model->cursor();
    m_open(m_model->index(cursor.row, cursor.col));
    // The request may open nothing, as for a cell that is not editable, and then there is no text
    // to select.
    if (!isOpen())
        return;
    if (selectAll)
        lineEdit()->selectAll();
    else
        lineEdit()->end(false);
}

void GridEditor::close()
{
    m_delegate->commitAndClose();
}

void GridEditor::cellTextSet(int col, int row)
{
    // Only a change to the cell being edited refills the editor; changes elsewhere leave the
    // user's typing alone.
    const QModelIndex edited = m_delegate->editedIndex();
    if (edited.isValid() && edited.column() == col && edited.row() == row)
        m_delegate->refill();
}

void GridEditor::focusLeft(Qt::FocusReason reason)
{
    m_delegate->focusLeft(reason);
}

} // namespace tesmira
