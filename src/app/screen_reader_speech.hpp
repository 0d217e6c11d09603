#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

class QLabel;

namespace tesmira {

class PageModel;
class StringGrid;

// What a screen reader hears of the window beyond its controls' names and Qt's own events:
// - a byte cell past the end of the file reads "за концом файла" (it still shows a blank);
// - entering the grid speaks its current cell: "D2, столбец 0, строка 000000h";
// - a new text of SelectLabel is spoken after the move that set it, a new text of EditByteLabel
//   once the editor has closed (not at every typed digit, nor when a page display refills the
//   editor);
// - a successful write speaks the written cell as the file now holds it.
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

    // What a screen reader is told of cell (col, row): its spoken text ("пусто" for none), its
    // column's header and its row's address.
    [[nodiscard]] QString cellSpeech(int col, int row) const;

private:
    void speakNewLabels();
    void speakCell(int col, int row);

    StringGrid &m_grid;
    const PageModel &m_page;
    const QLabel &m_selectLabel;
    const QLabel &m_editByteLabel;
    QString m_selectSpoken;
    QString m_editByteSpoken;
    bool m_checkPending = false;
};

} // namespace tesmira
