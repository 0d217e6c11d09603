#pragma once

// Helpers shared by the tests: files on disk, the main window with its modal windows answered.

#include "file_bytes.hpp"

#include "app/application.hpp"
#include "app/main_form.hpp"
#include "page/track_range.hpp"
#include "widgets/file_dialog.hpp"
#include "widgets/go_to_address_dialog.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/track_bar/track_bar.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <functional>
#include <memory>

// As QTRY_COMPARE: waits until `actual` equals `expected`, up to five seconds, then compares them.
// Qt 6.8's own macro narrows its std::chrono timeout to an int, which -Wconversion refuses.
#define TESMIRA_TRY_COMPARE(actual, expected) \
    do { \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); })); \
        QCOMPARE(actual, expected); \
    } while (false)

namespace testing {

// `length` bytes of a file from `offset` on (fewer at its end; none when it cannot be read).
inline QByteArray readRegion(const QString &path, qint64 offset, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.read(length);
}

// What a row of the grid shows for the file region starting at `rowStart`: offset, 16 byte cells
// and the text, for a file of `size` bytes whose byte at offset o is `byteAt(o)`; bytes below 80h
// only, so the text is their ASCII characters.
inline QStringList shownRow(qint64 rowStart, qint64 size, const std::function<char(qint64)> &byteAt)
{
    QStringList texts {QString::asprintf("%06llXh", static_cast<unsigned long long>(rowStart))};
    QString text;
    for (qint64 offset = rowStart; offset < rowStart + 16; ++offset) {
        if (offset >= size) {
            texts << QStringLiteral(" ");
            continue;
        }
        const char byte = byteAt(offset);
        texts << QString::asprintf("%02X", static_cast<unsigned char>(byte));
        text += QLatin1Char(byte);
    }
    return texts << text;
}

// The 16 rows of the page at `pageStart`, as shownRow() gives each.
inline QList<QStringList> shownPage(qint64 pageStart, qint64 size,
                                    const std::function<char(qint64)> &byteAt)
{
    QList<QStringList> rows;
    for (int row = 0; row < 16; ++row)
        rows << shownRow(pageStart + qint64 {16} * row, size, byteAt);
    return rows;
}

// A sparse file of `size` bytes that begins with `head`.
inline void makeFile(const QString &path, qint64 size, const QByteArray &head)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
    QCOMPARE(file.write(head), head.size());
}

// A sparse file of `size` bytes whose first and last bytes are `head` and `tail`.
inline void makeSparseFile(const QString &path, qint64 size, char head, char tail)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(&head, 1), 1);
    QVERIFY(file.seek(size - 1));
    QCOMPARE(file.write(&tail, 1), 1);
}

// Types `path` into the open dialog's name box key by key through the window system, as the user
// does, waits for the completion list to show and presses Enter while it does. Returns the list,
// or null when it never opened; the dialog is then cancelled.
inline QPointer<QWidget> confirmWithCompletionList(QFileDialog *dialog, const QString &path)
{
    auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // Offscreen, the window behind may be activated again after the dialog shows.
    if (!QTest::qWaitFor([&] {
            if (QApplication::activeWindow() == dialog)
                return true;
            dialog->activateWindow();
            return false;
        })) {
        dialog->reject();
        return nullptr;
    }
    // Keys come through the window system, which hands them to an open list first.
    for (const QChar character : path)
        QTest::keyClick(dialog->windowHandle(), character.toLatin1());
    // The list fills once the folder has been read. Offscreen, a key that reaches the open list
    // now and then hides it; the last character typed again shows it once more.
    const auto listShown = [&] {
        return QApplication::activePopupWidget() == nameBox->completer()->popup()
            && nameBox->completer()->completionCount() > 0;
    };
    for (int retry = 0; retry < 3 && !QTest::qWaitFor(listShown, 2000); ++retry) {
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
        QTest::keyClick(dialog->windowHandle(), path.back().toLatin1());
    }
    if (!listShown()) {
        dialog->reject();
        return nullptr;
    }
    QPointer<QWidget> list = QApplication::activePopupWidget();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    return list;
}

// What an error box showed, and where.
struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // The window it belongs to, the window the window system keeps it above (which gives it no
    // taskbar button of its own), and the middle of its frame on the screen.
    QPointer<QWidget> owner;
    QPointer<QWindow> transientParent;
    QPoint centre;
};

// What a dialog "Перейти к адресу" showed.
struct ShownGoTo
{
    QString title;
    // The window it belongs to.
    QPointer<QWidget> owner;
    // The line edit's text as the dialog showed, and what it says to a screen reader.
    QString startText;
    QString accessibleName;
    // The refusal under the line edit as the dialog showed (empty for none), then after each
    // refused answer.
    QStringList refusals;
};

// The texts a dialog shows in its labels, but the line edit's own label "Адрес:".
inline QStringList refusalsShown(const QDialog &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() != QStringLiteral("Адрес:"))
            texts << label->text();
    }
    return texts;
}

// Answers every modal window that opens while it lives: a message box is recorded and dismissed
// with its OK button; a file dialog gets the next of `fileAnswers` typed into its name box and
// confirmed (or typed key by key and confirmed with the completion list showing, when
// `typeWithCompletionList` is set), or is cancelled when the answer is empty or none is left; a
// dialog "Перейти к адресу" is recorded and gets each of `addressAnswers` typed into its line
// edit and Enter, as the user types them, until one closes it; Escape closes it when none is
// left.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_timer.start();
    }

    QList<ShownBox> boxes;
    QStringList fileAnswers;
    bool typeWithCompletionList = false;
    QStringList addressAnswers;
    QList<ShownGoTo> goToDialogs;
    int dialogsShown = 0;
    // The completion lists that the typed answers showed.
    QList<QPointer<QWidget>> completionLists;

    // The texts of the boxes shown, in order.
    [[nodiscard]] QStringList texts() const
    {
        QStringList result;
        for (const ShownBox &box : boxes)
            result << box.text;
        return result;
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answered)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            remember(box);
            boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                          box->windowModality(), box->parentWidget(),
                          box->windowHandle()->transientParent(), box->frameGeometry().center()});
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            const bool answersTyping = !fileAnswers.isEmpty() && !fileAnswers.front().isEmpty()
                && !typeWithCompletionList;
            // A name is typed into the focused name box, as a user types it: only then does Qt
            // let go of the list's selection of the name the dialog started from, which
            // otherwise stays selected beside the typed one and is what the dialog returns.
            // Offscreen, on a busy machine, the dialog may still be waiting for the focus:
            // the next tick tries again.
            if (answersTyping && !nameBox->hasFocus()) {
                dialog->activateWindow();
                nameBox->setFocus();
                return;
            }
            remember(dialog);
            ++dialogsShown;
            const QString path = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            if (typeWithCompletionList) {
                completionLists << confirmWithCompletionList(dialog, path);
                return;
            }
            nameBox->setText(path);
            QTest::keyClick(nameBox, Qt::Key_Return);
        } else if (auto *goTo = qobject_cast<tesmira::GoToAddressDialog *>(modal)) {
            answerGoTo(*goTo);
        }
    }

    void answerGoTo(tesmira::GoToAddressDialog &dialog)
    {
        auto *edit = dialog.findChild<QLineEdit *>();
        // Offscreen the dialog may still wait for the focus: the next tick tries again.
        if (!edit->hasFocus()) {
            dialog.activateWindow();
            edit->setFocus();
            return;
        }
        remember(&dialog);
        ShownGoTo shown {dialog.windowTitle(),
                         dialog.parentWidget(),
                         edit->text(),
                         edit->accessibleName(),
                         {refusalsShown(dialog).join(u'\n')}};
        // Keys go to the focused line edit, as the user types them.
        while (dialog.isVisible() && !addressAnswers.isEmpty()) {
            QTest::keyClicks(QApplication::focusWidget(), addressAnswers.takeFirst());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (dialog.isVisible())
                shown.refusals << refusalsShown(dialog).join(u'\n');
        }
        goToDialogs << shown;
        if (dialog.isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // A dialog is answered once each time it is shown; the file dialog is shown again later.
    void remember(QDialog *dialog)
    {
        m_answered = dialog;
        connect(dialog, &QDialog::finished, this, &ModalAnswerer::forget, Qt::UniqueConnection);
    }

    void forget() { m_answered = nullptr; }

    QTimer m_timer;
    QPointer<QWidget> m_answered;
};

// The main window, shown and active, with its modal windows answered and files in a temporary
// folder. Tests drive it as a user does, through its controls, which it finds by their names.
class FormFixture
{
public:
    FormFixture()
        : form(std::make_unique<tesmira::TMainForm>())
    {
        form->show();
        activate();
    }

    // The window's controls.
    [[nodiscard]] tesmira::StringGrid *grid() const
    {
        return control<tesmira::StringGrid>("StringGrid");
    }
    [[nodiscard]] tesmira::TrackBar *trackBar() const
    {
        return control<tesmira::TrackBar>("TrackBar");
    }
    [[nodiscard]] QLabel *selectLabel() const { return control<QLabel>("SelectLabel"); }
    [[nodiscard]] QLabel *editByteLabel() const { return control<QLabel>("EditByteLabel"); }
    [[nodiscard]] QPushButton *writeByteButton() const
    {
        return control<QPushButton>("WriteByteButton");
    }
    [[nodiscard]] QPushButton *writePageButton() const
    {
        return control<QPushButton>("WritePageButton");
    }
    [[nodiscard]] QMenuBar *mainMenu() const { return control<QMenuBar>("MainMenu"); }
    // "Файл" and its items "Открыть", "Записать как..." and "Выход".
    [[nodiscard]] QMenu *fileMenu() const { return control<QMenu>("N1"); }
    [[nodiscard]] QAction *openItem() const { return control<QAction>("N2"); }
    [[nodiscard]] QAction *saveAsItem() const { return control<QAction>("N3"); }
    [[nodiscard]] QAction *exitItem() const { return control<QAction>("N5"); }
    [[nodiscard]] tesmira::FileDialog *openDialog() const
    {
        return control<tesmira::FileDialog>("OpenDialog");
    }

    // Where the track bar's thumb stands, and its largest value.
    [[nodiscard]] qint64 trackBarPosition() const { return trackBar()->range().Position(); }
    [[nodiscard]] qint64 trackBarMax() const { return trackBar()->range().Max(); }

    // Makes the main window the active one again, as the window manager does when a dialog
    // closes; offscreen there is none to do it.
    void activate()
    {
        form->activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }))
            qWarning("the main window did not become active");
    }

    [[nodiscard]] QString path(const QString &name) const { return folder.filePath(name); }

    // A file of the temporary folder with these bytes; returns its path.
    QString file(const QString &name, const QByteArray &bytes) const
    {
        writeBytes(path(name), bytes);
        return path(name);
    }

    // A file of the temporary folder with these bytes, opened with the Open command; its path.
    QString openFile(const QString &name, const QByteArray &bytes)
    {
        QString filePath = file(name, bytes);
        open(filePath);
        return filePath;
    }

    // The Open command from the menu, answering its dialog with `filePath`.
    void open(const QString &filePath)
    {
        answerer.fileAnswers << filePath;
        openItem()->trigger();
        activate();
    }

    // The text a grid cell shows.
    [[nodiscard]] QString cell(int col, int row) const
    {
        return grid()->model()->index(row, col).data().toString();
    }

    // The texts of one grid row, columns 0 to 17.
    [[nodiscard]] QStringList row(int row) const
    {
        QStringList texts;
        for (int col = 0; col < tesmira::StringGrid::ColCount; ++col)
            texts << cell(col, row);
        return texts;
    }

    // The texts of rows 1 to 16.
    [[nodiscard]] QList<QStringList> page() const
    {
        QList<QStringList> rows;
        for (int r = 1; r < tesmira::StringGrid::RowCount; ++r)
            rows << row(r);
        return rows;
    }

    // Ctrl+G pressed where the keyboard focus is in the window, its dialog answered with
    // `addresses` (ModalAnswerer); the window is made active again afterwards.
    void pressGoTo(const QStringList &addresses)
    {
        answerer.addressAnswers = addresses;
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(focus, Qt::Key_G, Qt::ControlModifier);
        activate();
    }

    // A left click on a grid cell, as the user makes it.
    void clickCell(int col, int row)
    {
        const QRect rect = grid()->visualRect(grid()->model()->index(row, col));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Selects a cell with a click (unless it is current already) and types `text` into it.
    void typeInto(int col, int row, const QString &text)
    {
        if (grid()->Col() != col || grid()->Row() != row)
            clickCell(col, row);
        grid()->setFocus();
        for (const QChar character : text)
            QTest::keyClick(QApplication::focusWidget(), character.toLatin1());
    }

    // Presses and releases a key on the track bar, as a user paging with the keyboard.
    void trackBarKey(Qt::Key key)
    {
        trackBar()->setFocus();
        QTest::keyClick(trackBar(), key);
    }

    // Moves the track bar's thumb to `position`, as a screen reader sets a slider's value.
    void moveTrackBarTo(qint64 position) { trackBar()->range().setPosition(position); }

    QTemporaryDir folder;
    std::unique_ptr<tesmira::TMainForm> form;
    ModalAnswerer answerer;

private:
    // The window's control named `name`; the test fails when there is none.
    template<typename Control>
    [[nodiscard]] Control *control(const char *name) const
    {
        auto *found = form->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            qFatal("the window has no %s", name);
        return found;
    }
};

} // namespace testing
