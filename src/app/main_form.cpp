/*
 * Builds the main window and ties its controls to one open file and one page model. Opening a
 * file, moving through the track range and either write lead to TrackBarChange(), which aligns the
 * position to a row and reads the page from the file again. Selecting a cell sets SelectedOffset
 * and entering text sets NewByteValue; the single-byte write later combines the two. The
 * constructor keeps an order: controls first, then the event connections, then the helpers for
 * column widths and speech.
 */
#include "app/main_form.hpp"

#include "app/accessible_names.hpp"
#include "app/application.hpp"
#include "app/dialog_font.hpp"
#include "app/go_to_address.hpp"
#include "app/page_columns.hpp"
#include "app/program_icon.hpp"
#include "app/screen_reader_speech.hpp"
#include "app/window_caption.hpp"
#include "edit/cell_text.hpp"
#include "edit/edited_cells.hpp"
#include "edit/label_captions.hpp"
#include "edit/write_back.hpp"
#include "page/page_geometry.hpp"
#include "view/byte_text.hpp"
#include "view/native_file_name.hpp"
#include "view/open_command.hpp"
#include "view/page_reader.hpp"
#include "widgets/button_keys.hpp"
#include "widgets/file_dialog.hpp"
#include "widgets/grid/cell_painter.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/guarded.hpp"
#include "widgets/menu_key.hpp"
#include "widgets/track_bar/track_bar.hpp"
#include "widgets/track_bar/track_bar_accessibility.hpp"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace tesmira {

namespace {

// The window is laid out for a font in which "0" is 13 pixels high; another height scales every
// control's place and size, and the client area, by the ratio (the grid's cells are not scaled).
constexpr int designTextHeight = 13;
constexpr QSize clientSize {869, 582};
constexpr QRect stringGridRect {80, 8, 767, 441};
constexpr QRect trackBarRect {16, 8, 45, 548};
constexpr QPoint selectLabelPlace {80, 464};
constexpr QPoint editByteLabelPlace {80, 488};
constexpr QRect writeByteButtonRect {80, 520, 161, 25};
constexpr QRect writePageButtonRect {272, 520, 209, 25};

// Column widths as the window was designed; the byte columns are set to 30 at creation.
constexpr std::array<int, StringGrid::ColCount> storedColWidths {
    60, 34, 26, 28, 33, 30, 32, 36, 34, 31, 36, 38, 36, 33, 33, 25, 32, 142,
};
constexpr int byteColWidth = 30;

// The range of the disabled track bar until a file opens; openFileNamed() then sets the file's
// last offset and PageGeometry::PageStep instead.
constexpr std::int64_t initialTrackBarMax = 100;
constexpr std::int64_t initialPageSize = 2;

// The size is in points, so its height in pixels depends on the screen's resolution; LayoutScale
// measures that height rather than assuming it. The hint steers Qt to another sans serif face
// where the family is missing.
QFont windowFont()
{
    QFont font(dialogFontFamily(), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Converts design lengths by the font's height over 13. For a font 16 pixels high, a button height
// of 25 gives 25 * 16 / 13 = 30.77, rounded to 31.
class LayoutScale
{
public:
    explicit LayoutScale(const QFont &font)
        : m_factor(double(QFontMetrics(font).height()) / designTextHeight)
    { }

    [[nodiscard]] int operator()(int length) const
    {
        return static_cast<int>(std::lround(length * m_factor));
    }
    [[nodiscard]] QPoint operator()(QPoint point) const
    {
        return {(*this)(point.x()), (*this)(point.y())};
    }
    // Width and height are scaled on their own rather than from scaled corners, so two controls of
    // equal design size stay equal wherever they stand.
    [[nodiscard]] QRect operator()(const QRect &rect) const
    {
        return {(*this)(rect.topLeft()), QSize((*this)(rect.width()), (*this)(rect.height()))};
    }

private:
    double m_factor;
};

// Gives a label a new text; the label keeps its top-left corner and fits the text.
void setLabelCaption(QLabel &label, const QString &caption)
{
    label.setText(caption);
    label.adjustSize();
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    becomeMainWindow(this);
    setWindowTitle(QStringLiteral("Тесмира"));
    setWindowIcon(programIcon());
    setFont(windowFont());
    // Needs the font set just above: measured earlier, the factor would come from the default font
    // and the controls would not match the text.
    const LayoutScale scaled(font());

    OpenDialog = new tesmira::FileDialog(FileDialog::Kind::Open, this);
    OpenDialog->Filter = QStringLiteral("*|*");
    OpenDialog->FilterIndex = 1;
    SaveDialog1 = new tesmira::FileDialog(FileDialog::Kind::Save, this);

    MainMenu = menuBar();
    N1 = MainMenu->addMenu(QStringLiteral("Файл"));
    N1->setFont(font());
    N2 = N1->addAction(QStringLiteral("Открыть"));
    N3 = N1->addAction(QStringLiteral("Записать как..."));
    N4 = N1->addSeparator();
    N5 = N1->addAction(QStringLiteral("Выход"));
    new MenuKey(MainMenu);

    auto *client = new QWidget(this);
    setCentralWidget(client);

    StringGrid = new tesmira::StringGrid(m_page.cells(), client);
    StringGrid->setGeometry(scaled(stringGridRect));
    for (int col = 0; col < tesmira::StringGrid::ColCount; ++col)
        StringGrid->setColWidths(col, storedColWidths[static_cast<std::size_t>(col)]);
    StringGrid->setDrawnText(PageGeometry::TextColumn, drawnCharacters);

    TrackBar = new tesmira::TrackBar(m_page.range(), client);
    TrackBar->setGeometry(scaled(trackBarRect));
    // OnChange is not connected yet, so setting this range cannot start a page display while no
    // file is open.
    m_page.range().setMax(initialTrackBarMax);
    TrackBar->setLineSize(1);
    TrackBar->setPageSize(initialPageSize);
    // Being disabled also marks that no file is open: GoToAddressActionExecute() tests it.
    TrackBar->setEnabled(false);

    SelectLabel = new QLabel(QStringLiteral("SelectLabel"), client);
    SelectLabel->move(scaled(selectLabelPlace));
    SelectLabel->adjustSize();
    EditByteLabel = new QLabel(QStringLiteral("EditByteLabel"), client);
    EditByteLabel->move(scaled(editByteLabelPlace));
    EditByteLabel->adjustSize();

    WriteByteButton = new QPushButton(QStringLiteral("Записать байт в файл"), client);
    WriteByteButton->setGeometry(scaled(writeByteButtonRect));
    WriteByteButton->setAutoDefault(false);
    WritePageButton = new QPushButton(QStringLiteral("Записать страницу в файл"), client);
    WritePageButton->setGeometry(scaled(writePageButtonRect));
    WritePageButton->setAutoDefault(false);
    new ButtonKeys(WriteByteButton);
    new ButtonKeys(WritePageButton);

    // Outside the menu, which keeps its items as they are: the window's own key.
    GoToAddressAction = new QAction(QStringLiteral("Перейти к адресу"), this);
    GoToAddressAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GoToAddressAction->setShortcutContext(Qt::WindowShortcut);
    // The action is in no menu, so its shortcut works only once a widget holds it.
    addAction(GoToAddressAction);
    TrackBar->setToolTip(QStringLiteral("%1: %2").arg(
        GoToAddressAction->text(),
        GoToAddressAction->shortcut().toString(QKeySequence::PortableText)));
    nameForScreenReaders(*StringGrid, *TrackBar);
    // Each component carries its name as its object name, which is how tests find it.
    for (const auto &[component, name] : std::initializer_list<std::pair<QObject *, QString>> {
             {OpenDialog, QStringLiteral("OpenDialog")},
             {SaveDialog1, QStringLiteral("SaveDialog1")},
             {MainMenu, QStringLiteral("MainMenu")},
             {N1, QStringLiteral("N1")},
             {N2, QStringLiteral("N2")},
             {N3, QStringLiteral("N3")},
             {N4, QStringLiteral("N4")},
             {N5, QStringLiteral("N5")},
             {StringGrid, QStringLiteral("StringGrid")},
             {TrackBar, QStringLiteral("TrackBar")},
             {SelectLabel, QStringLiteral("SelectLabel")},
             {EditByteLabel, QStringLiteral("EditByteLabel")},
             {WriteByteButton, QStringLiteral("WriteByteButton")},
             {WritePageButton, QStringLiteral("WritePageButton")},
             {GoToAddressAction, QStringLiteral("GoToAddressAction")},
         })
        component->setObjectName(name);

    // Each call places the second widget after the first, so the calls must run in chain order:
    // grid, track bar, byte button, page button.
    setTabOrder(StringGrid, TrackBar);
    setTabOrder(TrackBar, WriteByteButton);
    setTabOrder(WriteByteButton, WritePageButton);
    StringGrid->setFocus();
    // The menu bar takes its height out of the window, so that height is added, unscaled, to leave
    // the client area its full scaled size.
    resize(scaled(clientSize.width()), MainMenu->sizeHint().height() + scaled(clientSize.height()));

    // The handlers may throw EInOutError, and Qt does not support exceptions leaving a slot, so
    // the calls go through guarded().
    connect(N2, &QAction::triggered, this, [this] { guarded([this] { N2Click(N2); }); });
    connect(N3, &QAction::triggered, this, [this] { guarded([this] { N3Click(N3); }); });
    connect(N5, &QAction::triggered, this, [this] { guarded([this] { N5Click(N5); }); });
    connect(GoToAddressAction, &QAction::triggered, this,
            [this] { guarded([this] { GoToAddressActionExecute(GoToAddressAction); }); });
    connect(WriteByteButton, &QPushButton::clicked, this,
            [this] { guarded([this] { WriteByteButtonClick(WriteByteButton); }); });
    connect(WritePageButton, &QPushButton::clicked, this,
            [this] { guarded([this] { WritePageButtonClick(WritePageButton); }); });
    // No guarded() here: an exception from the page display passes back to the code that moved the
    // range, so showAddress() stops before it selects a cell.
    m_page.range().OnChange = [this] { TrackBarChange(TrackBar); };
    StringGrid->OnSelectCell = [this](int col, int row, bool &canSelect) {
        StringGridSelectCell(StringGrid, col, row, canSelect);
    };
    StringGrid->OnGetEditText = [this](int col, int row, QString &value) {
        StringGridGetEditText(StringGrid, col, row, value);
    };
    StringGrid->OnSetEditText = [this](int col, int row, const QString &value) {
        StringGridSetEditText(StringGrid, col, row, value);
    };

    FormCreate(this);
    // The handlers connected above use these two helpers unchecked, so no cell selection or page
    // display may happen before both exist.
    m_pageColumns = std::make_unique<PageColumns>(*StringGrid);
    m_pageColumns->fitAddresses(m_page.lastOffset());
    m_speech
        = std::make_unique<ScreenReaderSpeech>(*StringGrid, m_page, *SelectLabel, *EditByteLabel);
}

// Members are destroyed before the base class deletes the child widgets. Without the explicit
// delete, the grid and track bar would for a while refer to the cells and range of an m_page
// already gone.
TMainForm::~TMainForm()
{
    // The controls show the page: they go before it.
    delete centralWidget();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    CloseAction action = CloseAction::caHide;
    guarded([&] { FormClose(this, action); });
    event->setAccepted(action != CloseAction::caNone);
}

void TMainForm::FormCreate(QObject * /*Sender*/)
{
    for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col) {
        m_page.cells().setText(col, PageGeometry::HeaderRow,
                               QString::number(col - PageGeometry::FirstByteColumn, 16).toUpper());
        StringGrid->setColWidths(col, byteColWidth);
    }
}

void TMainForm::FormClose(QObject * /*Sender*/, CloseAction & /*Action*/) { }

void TMainForm::N5Click(QObject * /*Sender*/)
{
    // Goes through closeEvent(), so FormClose() is asked here too.
    close();
}

void TMainForm::N3Click(QObject * /*Sender*/) { }

void TMainForm::N2Click(QObject * /*Sender*/)
{
    if (OpenDialog->Execute())
        openFileNamed(nativeFileName(OpenDialog->FileName));
}

void TMainForm::GoToAddressActionExecute(QObject * /*Sender*/)
{
    // A file is open once the track bar pages through it.
    if (TrackBar->isEnabled())
        goTo(askAddress(this, m_page));
}

// Makes no check of the track bar as Ctrl+G does: the text is judged against the page's last
// offset, so a file must be open before the call.
void TMainForm::goToAddress(const QString &typed)
{
    goTo(askAddress(this, m_page, typed));
}

void TMainForm::goTo(std::optional<FileOffset> address)
{
    if (!address)
        return;
    showAddress(*address, m_page, *StringGrid);
    // Comes last because showAddress() may throw: an address whose page could not be read is not
    // announced.
    m_speech->addressShown();
}

void TMainForm::openFileNamed(const NativeFileName &fileName)
{
    const DataFile::Access access = m_access;
    openFile(DataFile, fileName, access,
             {
                 .fileOpened = [this] { m_page.fileReplaced(); },
                 .lengthTaken =
                     [&](std::uint64_t length) {
                         FileLength = length;
                         showFileCaption(*this, fileName, FileLength, access);
                     },
                 .lastOffsetTaken =
                     [this](std::int64_t lastOffset) {
                         m_page.range().setMax(lastOffset);
                         m_page.range().setPosition(0);
                         TrackBar->setPageSize(PageGeometry::PageStep);
                         TrackBar->setEnabled(true);
                         // Called directly because the position may already be 0, as for the first
                         // file, and setting an unchanged position brings no OnChange.
                         TrackBarChange(this);
                     },
             });
}

void TMainForm::TrackBarChange(QObject * /*Sender*/)
{
    m_pageColumns->fitAddresses(m_page.lastOffset());
    m_pageColumns->fitRowTexts();
    // Setting the rounded position may run a nested page display through OnChange; this one then
    // shows the same page again.
    TrackRange &position = m_page.range();
    // Rounds down to the start of a row: were a row 16 bytes, position 37 would become 37 - 5 =
    // 32. In the nested call the remainder is 0, so the position stays and the recursion ends.
    position.setPosition(position.Position() - position.Position() % PageGeometry::RowLength);
    // A screen reader hears the page's address beside the track bar's bare number.
    setValueDescription(*TrackBar, offsetText(m_page.start()));
    readPage(DataFile, m_page);
}

void TMainForm::StringGridSelectCell(QObject * /*Sender*/, int ACol, int ARow, bool & /*CanSelect*/)
{
    // Paging does not change this offset: the byte write goes to the cell last selected, which the
    // label names, whichever page is on show.
    SelectedOffset = m_page.cellOffset(ACol, ARow);
    setLabelCaption(*SelectLabel, selectLabelCaption(SelectedOffset));
    m_speech->labelsChanged();
}

void TMainForm::StringGridSetEditText(QObject * /*Sender*/, int /*ACol*/, int /*ARow*/,
                                      const QString &Value)
{
    NewByteValue = cellTextToByte(Value);
    setLabelCaption(*EditByteLabel, editByteLabelCaption(NewByteValue));
    m_speech->labelsChanged();
}

// The grid's OnGetEditText hands the editor's text over by reference, for a handler to change;
// this one leaves it as it is.
// cppcheck-suppress [constParameter, constParameterReference]
void TMainForm::StringGridGetEditText(QObject * /*Sender*/, int ACol, int ARow, QString &Value)
{
    // Treating the opening text as typed brings the byte and its label in line with the cell
    // before a key is pressed.
    StringGridSetEditText(StringGrid, ACol, ARow, Value);
}

void TMainForm::WriteByteButtonClick(QObject * /*Sender*/)
{
    writeByte(DataFile, SelectedOffset, NewByteValue);
    TrackBarChange(this);
    m_speech->byteWritten(SelectedOffset);
}

void TMainForm::WritePageButtonClick(QObject * /*Sender*/)
{
    // The edited cells are collected before TrackBarChange() refills the grid from the file; in
    // the reverse order the edits would be lost.
    writePage(DataFile, m_page.lastOffset(), editedCells(m_page));
    TrackBarChange(this);
    m_speech->pageWritten();
}

} // namespace tesmira
