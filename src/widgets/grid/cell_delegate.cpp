#include "widgets/grid/cell_delegate.hpp"

#include "widgets/grid/cell_model.hpp"
#include "widgets/grid/cell_painter.hpp"
#include "widgets/grid/grid_metrics.hpp"
#include "widgets/guarded.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace tesmira {

namespace {

bool isEnter(int key) noexcept
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The keys the delegate handles for its editor rather than the editor itself or the window.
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

CellDelegate::CellDelegate(QAbstractItemView *view, EditorCalls calls)
    : QAbstractItemDelegate(view)
    , m_view(view)
    , m_calls(std::move(calls))
    , m_editor(new QLineEdit(view->viewport()))
{
    m_editor->setFrame(false);
    m_editor->setFocusPolicy(Qt::ClickFocus);
    m_editor->setMaxLength(std::numeric_limits<int>::max());
    m_editor->hide();
    connect(m_editor, &QLineEdit::textEdited, this, [this] {
        // Each change the user makes reaches the cell at once.
        guarded([this] {
            if (m_edited.isValid())
                emit commitData(m_editor);
        });
    });
}

// The line edit is the view's child and goes with it.
CellDelegate::~CellDelegate() = default;

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CellModel *>(index.model());
    if (!model)
        return;
    const int col = index.column();
    const int row = index.row();
    const GridCursor &cursor = model->cursor();
    const bool fixed = PageGeometry::isFixed(col, row);
    const bool focused = (option.widget && option.widget->hasFocus()) || m_editor->hasFocus();
    const bool current = col == cursor.col && row == cursor.row;
    const bool highlighted = !fixed && cursor.inRange(col, row) && !(current && focused);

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

    constexpr int indent = GridMetrics::TextIndent;
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, palette.color(background));
    painter->setFont(option.font);
    painter->setPen(palette.color(foreground));
    const QRect textRect(cell.left() + indent, cell.top() + indent,
                         std::max(0, cell.width() - indent), std::max(0, cell.height() - indent));
    drawCellText(*painter, textRect, model->shownText(col, row), palette.color(background),
                 model->condensed(col));
    if (current && focused && !fixed) {
        painter->setPen(QPen(palette.color(foreground), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem & /*option*/,
                             const QModelIndex & /*index*/) const
{
    return {GridMetrics::DefaultColWidth, GridMetrics::DefaultRowHeight};
}

QWidget *CellDelegate::createEditor(QWidget * /*parent*/, const QStyleOptionViewItem & /*option*/,
                                    const QModelIndex & /*index*/) const
{
    return m_editor;
}

void CellDelegate::setEditorData(QWidget * /*editor*/, const QModelIndex &index) const
{
    if (m_edited.isValid())
        return;
    m_edited = index;
    guarded([&] { fill(index); });
}

void CellDelegate::fill(const QModelIndex &index) const
{
    QString value = index.data(Qt::EditRole).toString();
    // Filling the editor is no change of the user's.
    m_editor->setText(value);
    m_calls.getEditText(index.column(), index.row(), value);
    m_editor->setText(value);
}

void CellDelegate::setModelData(QWidget * /*editor*/, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    const QString text = m_editor->text();
    guarded([&] {
        model->setData(index, text, Qt::EditRole);
        m_calls.setEditText(index.column(), index.row(), text);
    });
}

void CellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex & /*index*/) const
{
    editor->setGeometry(option.rect);
}

void CellDelegate::destroyEditor(QWidget * /*editor*/, const QModelIndex & /*index*/) const
{
    m_edited = QPersistentModelIndex();
}

bool CellDelegate::editorHasFocus() const
{
    return m_editor->hasFocus() || m_view->window()->focusWidget() == m_editor;
}

void CellDelegate::refill()
{
    if (!m_edited.isValid())
        return;
    fill(m_edited);
    m_editor->selectAll();
}

void CellDelegate::commitAndClose()
{
    if (!m_edited.isValid())
        return;
    // The view takes the focus back before the final text is committed, as when the editor was
    // left for it: a screen reader hears the cell before what the text changes.
    if (editorHasFocus())
        m_view->setFocus(Qt::OtherFocusReason);
    emit commitData(m_editor);
    emit closeEditor(m_editor, NoHint);
}

void CellDelegate::focusLeft(Qt::FocusReason reason)
{
    if (!m_edited.isValid() || reason == Qt::ActiveWindowFocusReason
        || reason == Qt::PopupFocusReason)
        return;
    // A click on the cells hands the focus to the view before the press is seen.
    const QWidget *now = QApplication::focusWidget();
    if (now == m_view || now == m_editor)
        return;
    commitAndClose();
}

bool CellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QAbstractItemDelegate::eventFilter(watched, event);
    bool consumed = false;
    guarded([&] { handleEditorEvent(event, consumed); });
    return consumed;
}

// `consumed` is settled before any call is made, so a failing one does not let the key through
// to the editor and back to the view.
void CellDelegate::handleEditorEvent(QEvent *event, bool &consumed)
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
            m_editor->home(shift);
        else if (key->key() == Qt::Key_End)
            m_editor->end(shift);
        else if (isEnter(key->key()))
            commitAndClose();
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
