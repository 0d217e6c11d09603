#pragma once

#include <QModelIndex>

#include <functional>

class QKeyEvent;
class QLineEdit;

namespace tesmira {

class CellDelegate;
class CellModel;

// When the string grid's keys and clicks open its in-place editor, and where a move of the
// current cell closes it; the editor's own life cycle is the delegate's (CellDelegate):
// - opening (Enter, F2, a click on the current cell, a typed character or Backspace) has Qt's
//   view open an editor on the current cell, which fills it and raises OnGetEditText;
// - a move by key or wheel raises OnSelectCell first and closes the editor with the move of Qt's
//   current index (which commits the text, raising OnSetEditText); a click on another cell closes
//   it first, then selects;
// - the program's new text of the edited cell fills the editor again.
class GridEditor
{
public:
    // The editor of `delegate` lies over the cells of `model`'s view; `open` has the view open an
    // editor on a cell.
    GridEditor(CellModel *model, CellDelegate *delegate,
               std::function<void(const QModelIndex &cell)> open);

    [[nodiscard]] QLineEdit *lineEdit() const noexcept;
    [[nodiscard]] bool isOpen() const;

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

    // Closes the editor when it is open, committing its text (OnSetEditText).
    void close();

    // A click on another cell closes the editor before `select` runs.
    template<typename Select>
    void moveByClick(Select &&select)
    {
        close();
        select();
    }

    // The program set a cell's text: when it is the edited cell, the editor is filled again (all
    // selected) and OnGetEditText raised; what that throws reaches the caller.
    void cellTextSet(int col, int row);
    // The grid gave the keyboard focus away.
    void focusLeft(Qt::FocusReason reason);
    // Whether the editor holds the keyboard focus, or will when its window is active again.
    [[nodiscard]] bool hasFocus() const;

private:
    void open(bool selectAll);

    CellModel *m_model;
    CellDelegate *m_delegate;
    std::function<void(const QModelIndex &cell)> m_open;
};

} // namespace tesmira
