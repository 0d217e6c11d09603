#include "app/screen_reader_speech.hpp"

#include "page/page_model.hpp"
#include "view/byte_text.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/guarded.hpp"
#include "widgets/speech/announcement.hpp"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <utility>

namespace tesmira {

namespace {

const QString pastTheEnd = QStringLiteral("за концом файла");

// Where the program's window holds the focus, the widget to speak from.
QWidget *focusedWidget()
{
    return QApplication::activeWindow() ? QApplication::focusWidget() : nullptr;
}

} // namespace

ScreenReaderSpeech::ScreenReaderSpeech(StringGrid &grid, const PageModel &page,
                                       const QLabel &selectLabel, const QLabel &editByteLabel)
    : m_grid(grid)
    , m_page(page)
    , m_selectLabel(selectLabel)
    , m_editByteLabel(editByteLabel)
    , m_selectSpoken(selectLabel.text())
    , m_editByteSpoken(editByteLabel.text())
{
    // A cell that the page display left blank past the end of the file (an empty file has its end
    // before offset 0) says so; the page knows which ones those are.
    m_grid.setSpokenText([this](int col, int row, const QString &drawn) {
        return m_page.cells().pastTheEnd(col, row) ? pastTheEnd : drawn;
    });
    // After the focus event, which a screen reader has to have taken first.
    m_grid.OnEnter = [this] {
        m_cellDue = true;
        speakSoon();
    };
}

QString ScreenReaderSpeech::cellSpeech(int col, int row) const
{
    QString text = m_grid.model()->index(row, col).data(Qt::AccessibleTextRole).toString();
    if (text.isEmpty())
        text = QStringLiteral("пусто");
    const QString column = m_grid.model()->headerData(col, Qt::Horizontal).toString();
    const QString &address = m_page.cells().text(PageGeometry::AddressColumn, row);
    // Before any file is open the rows have no address.
    if (address.isEmpty())
        return QStringLiteral("%1, столбец %2").arg(text, column);
    return QStringLiteral("%1, столбец %2, строка %3").arg(text, column, address);
}

void ScreenReaderSpeech::speakCell(int col, int row)
{
    if (QWidget *focus = focusedWidget())
        announce(*focus, cellSpeech(col, row));
}

void ScreenReaderSpeech::labelsChanged()
{
    speakSoon();
}

void ScreenReaderSpeech::addressShown()
{
    m_addressDue = true;
    speakSoon();
}

void ScreenReaderSpeech::speakSoon()
{
    if (m_speechPending)
        return;
    m_speechPending = true;
    QTimer::singleShot(0, &m_grid, [this] { guarded([this] { speakDue(); }); });
}

void ScreenReaderSpeech::speakDue()
{
    m_speechPending = false;
    QWidget *focus = focusedWidget();
    if (!focus)
        return;
    if (std::exchange(m_addressDue, false)) {
        announce(*focus, offsetText(m_page.start()));
        m_cellDue = true;
    }
    if (std::exchange(m_cellDue, false) && m_grid.hasFocus())
        speakCell(m_grid.Col(), m_grid.Row());
    speakNewLabels(*focus);
}

void ScreenReaderSpeech::speakNewLabels(QWidget &focus)
{
    if (m_selectLabel.text() != m_selectSpoken) {
        m_selectSpoken = m_selectLabel.text();
        announce(focus, m_selectSpoken);
    }
    // While the editor is open its own text is heard, digit by digit.
    if (!m_grid.EditorMode() && m_editByteLabel.text() != m_editByteSpoken) {
        m_editByteSpoken = m_editByteLabel.text();
        announce(focus, m_editByteSpoken);
    }
}

void ScreenReaderSpeech::byteWritten(FileOffset offset)
{
    if (const auto cell = m_page.byteCellOf(offset))
        speakCell(cell->col, cell->row);
}

void ScreenReaderSpeech::pageWritten()
{
    speakCell(m_grid.Col(), m_grid.Row());
}

} // namespace tesmira
