#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;

namespace tesmira {

class CellModel;

// The string grid's in-place editor, and the order in which editing raises the grid's handlers:
// - opening (Enter, F2, a click on the current cell, a typed character or Backspace) fills the
//   editor from the cell and raises OnGetEditText, which may change the value shown;
// - every change the user makes is stored in the cell, marked as edited, then OnSetEditText runs;
// - closing stores the editor's text (marked as edited when it differs) and raises OnSetEditText
//   once more: on Enter, on a move to another cell (by key or wheel after OnSelectCell, by a click
//   before it), and when the focus goes to another control of the window (not to a popup, and not
//   while another window is active);
// - Escape does nothing; Up, Down, Page Up, Page Down and the wheel move the current cell from
//   the editor too.
// The grid raises its handlers for the editor, through copies, so one may replace itself while it
// runs.
class GridEditor final : public QObject
{
public:
    // What the editor has its grid do.
    struct GridCalls
    {
        // Raise the grid's OnGetEditText and OnSetEditText for a cell.
        std::function<void(int col, int row, QString &value)> getEditText;
        std::function<void(int col, int row, const QString &value)> setEditText;
        // Move the current cell for a key or a wheel turn that reached the editor.
        std::function<void(const QKeyEvent &key)> key;
        std::function<void(int delta)> wheel;
    };

    // The editor lies over the cells of `grid` (the view of `model`).
    GridEditor(QAbstractItemView *grid, CellModel *model, GridCalls calls);
    ~GridEditor() override;

    [[nodiscard]] QLineEdit *lineEdit() const noexcept { return m_lineEdit; }
    [[nodiscard]] bool isOpen() const noexcept { return m_open; }

    // A key pressed on the grid while the editor is closed: Enter (all selected), F2 (caret at the
    // end), Backspace or a typed character (which become the editor's first input) open it.
    // Returns whether the key opened it.
    bool openByKey(QKeyEvent *event);
    // A key that reached the grid while the editor is open: one the editor passed up goes on to
    // the window; any other belongs to the editor, which takes the focus back.
    void takeGridKey(QKeyEvent *event);
    // A click on the current cell opens the editor, or gives it the focus when it is open.
    void clickOnCurrentCell();
    // A click on a fixed cell or past the cells gives the open editor the focus back.
    void clickOutsideCells();

    // A move by key or wheel: `select` (which raises OnSelectCell and returns whether the cell
    // changed) runs first, then the editor closes.
    template<typename Select>
    void moveByKey(Select &&select)
    {
        if (select())
            close();
    }
    // A click on another cell closes the editor before `select` runs.
    template<typename Select>
    void moveByClick(Select &&select)
    {
        close();
        select();
    }

    // The program set a cell's text: when it is the edited cell, the editor is filled again (all
    // selected) and OnGetEditText raised.
    void cellTextSet(int col, int row, const QString &text);
    // The grid gave the keyboard focus away.
    void focusLeft(Qt::FocusReason reason);
    // Lays the editor over its cell again after the cells moved.
    void place();
    // Whether the editor holds the keyboard focus, or will when its window is active again.
    [[nodiscard]] bool hasFocus() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(bool selectAll);
    void close();
    void userEdited(const QString &text);
    void editorEvent(QEvent *event, bool &consumed);

    QAbstractItemView *m_grid;
    CellModel *m_model;
    GridCalls m_calls;
    QLineEdit *m_lineEdit;
    bool m_open = false;
    int m_col = 0;
    int m_row = 0;
};

} // namespace tesmira
