#pragma once

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;

namespace tesmira {

// Draws the string grid's cells and owns its in-place editor's life cycle, as Qt's view drives
// it.
// Drawing: fixed cells in the button colour, the Shift range highlighted, the current cell framed
// while the view or the editor has the focus, the text in one line from the grid's text indent
// inside the corner (drawCellText). The texts and the cursor come from the index's CellModel.
// Editing: one line edit, handed out each time the view opens an editor (createEditor) and kept
// when it closes; opening fills it with the cell's text and raises getEditText, which may change
// the text shown (setEditorData); each change the user makes is committed at once, and the final
// text once more when it closes (setModelData: the text stored as typed where it differs from the
// cell's, then setEditText). It closes, committing, on Enter and when the focus leaves for
// another control of the window (not for a popup, not while another window is active, not for
// the view itself); Escape does nothing; Ctrl+Home and Ctrl+End move the caret; Up, Down, Page Up,
// Page Down and the wheel go to the view's `key` and `wheel`, which move the current cell. A
// failure of a call made while Qt's view drives the editor reaches the exception display.
class CellDelegate final : public QAbstractItemDelegate
{
public:
    // What the editor has the view do.
    struct EditorCalls
    {
        // Raise the view's OnGetEditText and OnSetEditText for a cell.
        std::function<void(int col, int row, QString &value)> getEditText;
        std::function<void(int col, int row, const QString &value)> setEditText;
        // Move the current cell for a key or a wheel turn that reached the editor.
        std::function<void(const QKeyEvent &key)> key;
        std::function<void(int delta)> wheel;
    };

    // The editor lies over the cells of `view`, which owns the delegate.
    CellDelegate(QAbstractItemView *view, EditorCalls calls);
    ~CellDelegate() override;

    // Draws a cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // A cell's size before the grid sets it.
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const override;

    // Hands out the one line edit.
    [[nodiscard]] QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const override;
    // Fills the editor when it opens; Qt's later calls, at each change of the cell's data, leave
    // it alone (the cell's own typed text, or the program's, which refill() brings).
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Commits the editor's text: stored as typed, then setEditText raised.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    // Lays the editor over its cell.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // Keeps the one editor for the next opening.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    [[nodiscard]] QLineEdit *editor() const noexcept { return m_editor; }
    // The cell being edited; invalid while the editor is closed.
    [[nodiscard]] QModelIndex editedIndex() const { return m_edited; }
    // Whether the editor holds the keyboard focus, or will when its window is active again.
    [[nodiscard]] bool editorHasFocus() const;

    // The program replaced the edited cell's text: the editor is filled again from it (all
    // selected) and getEditText raised. Throws what getEditText throws.
    void refill();
    // Commits the editor's text and closes it; nothing while it is closed.
    void commitAndClose();
    // The view or the editor lost the keyboard focus: the editor closes, committing, when the
    // focus went to another control of the window.
    void focusLeft(Qt::FocusReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the text of the edited cell, as getEditText leaves it. Throws what getEditText throws.
    void fill(const QModelIndex &index) const;
    void handleEditorEvent(QEvent *event, bool &consumed);

    QAbstractItemView *m_view;
    EditorCalls m_calls;
    QLineEdit *m_editor;
    mutable QPersistentModelIndex m_edited;
};

} // namespace tesmira
