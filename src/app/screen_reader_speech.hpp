#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

class QLabel;
class QWidget;

namespace tesmira {

class PageModel;
class StringGrid;

// What a screen reader hears of the window beyond its controls' names and Qt's own events:
// - a byte cell past the end of the file reads "за концом файла" (it still shows a blank);
// - entering the grid speaks its current cell: "D2, столбец 0, строка 000000h";
// - a new text of SelectLabel is spoken after the move that set it, a new text of EditByteLabel
//   once the editor has closed (not at every typed digit, nor when a page display refills the
//   editor);
// - a successful write speaks the written cell as the file now holds it;
// - a go-to speaks the address of the page it shows, then its cell, then the new SelectLabel.
// What falls due while the program's window has no keyboard focus (a dialog over it, the window
// manager still to activate it again) is spoken once it has.
class ScreenReaderSpeech
{
public:
    ScreenReaderSpeech(StringGrid &grid, const PageModel &page, const QLabel &selectLabel,
                       const QLabel &editByteLabel);

    // To be told after a handler may have changed a label's text; the check follows once the
    // event that ran the handler is done.
    void labelsChanged();

    // To be told after the byte at `offset` was written and the page shown again.
    void byteWritten(FileOffset offset);

    // To be told after the page was written and shown again: speaks the current cell.
    void pageWritten();

    // To be told after a go-to has shown its address's page and selected its cell.
    void addressShown();

    // What a screen reader is told of cell (col, row): its spoken text ("пусто" for none), its
    // column's header and its row's address.
    [[nodiscard]] QString cellSpeech(int col, int row) const;

private:
    // Speaks what is due once the event that made it due is done: after a move or a key, a
    // screen reader hears the cell first.
    void speakSoon();
    void speakDue();
    void speakNewLabels(QWidget &focus);
    void speakCell(int col, int row);

    StringGrid &m_grid;
    const PageModel &m_page;
    const QLabel &m_selectLabel;
    const QLabel &m_editByteLabel;
    QString m_selectSpoken;
    QString m_editByteSpoken;
    bool m_speechPending = false;
    // The grid's current cell, since it took the focus.
    bool m_cellDue = false;
    // The page address, and the cell after it, since a go-to.
    bool m_addressDue = false;
};

} // namespace tesmira
