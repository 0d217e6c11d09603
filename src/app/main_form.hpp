#pragma once

#include "datafile/data_file.hpp"
#include "page/page_model.hpp"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tesmira {

class FileDialog;
class PageColumns;
class ScreenReaderSpeech;
class StringGrid;
class TrackBar;

// The program's one window: a page of the open file in the grid, the track bar beside it that
// pages through the file, the two labels saying which byte the single write changes and to what,
// and the two write buttons. Its controls are its own; each carries its name as its object name.
// It also holds the open file and the values the handlers share, which stay public: the file for
// a test to make its calls fail, the three values for a test to read what no control shows (the
// single write's offset and byte before any label names them, the length the caption gives).
// Every handler receives the object that raised its event as Sender and does not use it.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // What the window does when asked to close.
    enum class CloseAction { caNone, caHide };

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The open file, its length when it was opened, the offset of the cell last selected and the
    // byte last entered.
    tesmira::DataFile DataFile;
    std::uint64_t FileLength = 0;
    tesmira::FileOffset SelectedOffset = 0;
    std::uint8_t NewByteValue = 0;

    // "Выход": closes the window, which ends the program.
    void N5Click(QObject *Sender);
    // "Открыть": the Open command. Throws EInOutError.
    void N2Click(QObject *Sender);
    // Lets every close go ahead.
    void FormClose(QObject *Sender, CloseAction &Action);
    // Writes the header row and the widths of the byte columns.
    void FormCreate(QObject *Sender);
    // The page display. Throws EInOutError.
    void TrackBarChange(QObject *Sender);
    // Takes the offset of the cell about to be selected.
    void StringGridSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    // Takes the byte of the text typed into a cell.
    void StringGridSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    // Takes the byte of the text the editor opens with.
    void StringGridGetEditText(QObject *Sender, int ACol, int ARow, QString &Value);
    // Writes NewByteValue at SelectedOffset and shows the page again. Throws EInOutError.
    void WriteByteButtonClick(QObject *Sender);
    // Writes the page's byte cells back into the file and shows it again. Throws EInOutError.
    void WritePageButtonClick(QObject *Sender);
    // "Записать как...": does nothing.
    void N3Click(QObject *Sender);
    // Ctrl+G, "Перейти к адресу", wherever the focus is in the window: once a file is open, asks
    // for an address in its dialog and shows it (goToAddress()); before, does nothing. Throws
    // EInOutError.
    void GoToAddressActionExecute(QObject *Sender);

    // The Open command once a file is chosen: makes `fileName` (as the system takes it) the open
    // file, opened with the window's access (setOpenAccess()), names it in the caption, sets the
    // track bar to the whole file and shows its first page. Throws EInOutError.
    void openFileNamed(const tesmira::NativeFileName &fileName);

    // What every later Open of the window opens its file for; for reading and writing until this
    // is called.
    void setOpenAccess(tesmira::DataFile::Access access) noexcept { m_access = access; }

    // Goes to the address that `typed` names, as Ctrl+G does once it is typed and confirmed: the
    // page that holds it shows and its cell is selected, the grid focused; a text the dialog
    // refuses shows the dialog with it and why. Throws EInOutError.
    void goToAddress(const QString &typed);

protected:
    void closeEvent(QCloseEvent *event) override;

    // A file from outside the window (open_with.cpp) stands for a choice in the open dialog: the
    // dialog starts from it next time.
    friend void openSoon(TMainForm &form, const NativeFileName &fileName, const QString &address);

private:
    // Shows the address, when there is one, and has a screen reader hear it.
    void goTo(std::optional<FileOffset> address);

    // The page on show, kept once: the track bar shows its range, the grid its cells.
    PageModel m_page;
    // What the Open command opens files for.
    DataFile::Access m_access = DataFile::Access::ReadWrite;

    tesmira::FileDialog *OpenDialog;
    tesmira::FileDialog *SaveDialog1;
    QMenuBar *MainMenu;
    QMenu *N1;
    QAction *N2;
    QAction *N3;
    QAction *N4;
    QAction *N5;
    tesmira::StringGrid *StringGrid;
    tesmira::TrackBar *TrackBar;
    QLabel *SelectLabel;
    QLabel *EditByteLabel;
    QPushButton *WriteByteButton;
    QPushButton *WritePageButton;
    QAction *GoToAddressAction;

    // Keeps the grid's cells wide enough for what the page display writes.
    std::unique_ptr<PageColumns> m_pageColumns;
    // Tells a screen reader what the controls' own events do not.
    std::unique_ptr<ScreenReaderSpeech> m_speech;
};

} // namespace tesmira
