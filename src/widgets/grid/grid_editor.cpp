#include "widgets/grid/grid_editor.hpp"

#include "widgets/grid/cell_model.hpp"
#include "widgets/guarded.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace tesmira {

namespace {

bool isTypedText(const QKeyEvent *event)
{
    if (event->text().isEmpty()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QList<uint> codePoints = event->text().toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [](uint codePoint) { return QChar::isPrint(codePoint); });
}

bool isEnter(int key) noexcept
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The keys the grid handles for its editor rather than the editor itself or the window.
bool isEditorKey(const QKeyEvent *event) noexcept
{
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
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

} // namespace

GridEditor::GridEditor(QAbstractItemView *grid, CellModel *model, GridCalls calls)
    : m_grid(grid)
    , m_model(model)
    , m_calls(std::move(calls))
    , m_lineEdit(new QLineEdit(grid->viewport()))
{
    m_lineEdit->setFrame(false);
    m_lineEdit->setFocusPolicy(Qt::ClickFocus);
    m_lineEdit->setMaxLength(std::numeric_limits<int>::max());
    m_lineEdit->hide();
    m_lineEdit->installEventFilter(this);
    connect(m_lineEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { guarded([&] { userEdited(text); }); });
}

GridEditor::~GridEditor()
{
    // The line edit outlives this object until the grid's widgets are deleted.
    m_lineEdit->removeEventFilter(this);
}

bool GridEditor::hasFocus() const
{
    return m_lineEdit->hasFocus() || m_grid->window()->focusWidget() == m_lineEdit;
}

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
        open(true);
        QCoreApplication::sendEvent(m_lineEdit, event);
        return true;
    default:
        break;
    }
    if (!isTypedText(event))
        return false;
    open(true);
    // The key that opened the editor is its first input: it replaces the selected text.
    QCoreApplication::sendEvent(m_lineEdit, event);
    return true;
}

void GridEditor::takeGridKey(QKeyEvent *event)
{
    if (hasFocus()) {
        event->ignore();
        return;
    }
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_lineEdit, event);
    event->accept();
}

void GridEditor::clickOnCurrentCell()
{
    if (m_open)
        m_lineEdit->setFocus(Qt::MouseFocusReason);
    else
        open(true);
}

void GridEditor::clickOutsideCells()
{
    if (m_open)
        m_lineEdit->setFocus(Qt::MouseFocusReason);
}

void GridEditor::place()
{
    if (m_open)
        m_lineEdit->setGeometry(m_grid->visualRect(m_model->index(m_row, m_col)));
}

void GridEditor::open(bool selectAll)
{
    const GridCursor &cursor = m_model->cursor();
    const int col = cursor.col;
    const int row = cursor.row;
    QString value = m_model->text(col, row);
    m_lineEdit->setText(value);
    m_calls.getEditText(col, row, value);
    m_lineEdit->setText(value);
    if (selectAll)
        m_lineEdit->selectAll();
    else
        m_lineEdit->end(false);
    m_col = col;
    m_row = row;
    m_open = true;
    place();
    m_lineEdit->show();
    m_lineEdit->raise();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void GridEditor::cellTextSet(int col, int row, const QString &text)
{
    if (!m_open || col != m_col || row != m_row)
        return;
    QString value = text;
    m_lineEdit->setText(value);
    m_calls.getEditText(m_col, m_row, value);
    m_lineEdit->setText(value);
    m_lineEdit->selectAll();
}

void GridEditor::close()
{
    if (!m_open)
        return;
    // Cleared first: the focus moves below must not close the editor a second time.
    m_open = false;
    const QString text = m_lineEdit->text();
    // Hiding the focused editor would pass the focus on along the Tab chain.
    if (hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
    m_lineEdit->hide();
    if (m_model->text(m_col, m_row) != text)
        m_model->setEditedText(m_col, m_row, text);
    m_calls.setEditText(m_col, m_row, text);
}

void GridEditor::userEdited(const QString &text)
{
    if (!m_open)
        return;
    m_model->setEditedText(m_col, m_row, text);
    m_calls.setEditText(m_col, m_row, text);
}

void GridEditor::focusLeft(Qt::FocusReason reason)
{
    if (!m_open || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // A click on the cells hands the focus to the grid before the press is seen.
    const QWidget *now = QApplication::focusWidget();
    if (now == m_grid || now == m_lineEdit)
        return;
    close();
}

bool GridEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lineEdit)
        return QObject::eventFilter(watched, event);
    bool consumed = false;
    guarded([&] { editorEvent(event, consumed); });
    return consumed;
}

// `consumed` is settled before any handler runs, so a failing handler does not let the key
// through to the editor and back to the grid.
void GridEditor::editorEvent(QEvent *event, bool &consumed)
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
            m_lineEdit->home(shift);
        else if (key->key() == Qt::Key_End)
            m_lineEdit->end(shift);
        else if (isEnter(key->key()))
            close();
        else if (key->key() != Qt::Key_Escape)
            m_calls.key(*key);
        return;
    }
    case QEvent::FocusOut:
        focusLeft(static_cast<QFocusEvent *>(event)->reason());
        return;
    case QEvent::Wheel: {
        auto *wheelEvent = static_cast<QWheelEvent *>(event);
        const int delta = wheelEvent->angleDelta().y();
        if (delta == 0)
            return;
        wheelEvent->accept();
        consumed = true;
        m_calls.wheel(delta);
        return;
    }
    default:
        return;
    }
}

} // namespace tesmira
