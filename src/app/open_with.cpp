#include "app/open_with.hpp"

#include "app/main_form.hpp"
#include "datafile/start_folder.hpp"
#include "view/native_file_name.hpp"
#include "widgets/file_dialog.hpp"
#include "widgets/guarded.hpp"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

namespace tesmira {

namespace {

// Watches the main window's window-system window, where every drag over any of its controls
// arrives before Qt hands it to a control.
class FileDropFilter : public QObject
{
public:
    explicit FileDropFilter(TMainForm &form)
        : QObject(&form)
        , m_form(form)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return offer(*static_cast<QDragMoveEvent *>(event));
        case QEvent::Drop:
            return drop(*static_cast<QDropEvent *>(event));
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // Whether the drag is this filter's to answer: anything naming files or addresses.
    static bool ours(const QMimeData *data) { return data != nullptr && data->hasUrls(); }

    // Copy when the dragging program offers it, else a link; never a move, after which the
    // dragging program would delete its file.
    static Qt::DropAction action(Qt::DropActions offered)
    {
        if (offered & Qt::CopyAction)
            return Qt::CopyAction;
        return (offered & Qt::LinkAction) ? Qt::LinkAction : Qt::IgnoreAction;
    }

    static bool offer(QDragMoveEvent &event)
    {
        if (!ours(event.mimeData()))
            return false;
        const Qt::DropAction taken = action(event.possibleActions());
        if (taken != Qt::IgnoreAction && !draggedFile(*event.mimeData()).empty()) {
            event.setDropAction(taken);
            event.accept();
        } else {
            event.ignore();
        }
        return true;
    }

    bool drop(QDropEvent &event)
    {
        if (!ours(event.mimeData()))
            return false;
        const NativeFileName fileName = draggedFile(*event.mimeData());
        const Qt::DropAction taken = action(event.possibleActions());
        if (fileName.empty() || taken == Qt::IgnoreAction) {
            event.ignore();
            return true;
        }
        event.setDropAction(taken);
        event.accept();
        openSoon(m_form, fileName);
        return true;
    }

    TMainForm &m_form;
};

} // namespace

void openSoon(TMainForm &form, const NativeFileName &fileName, const QString &address)
{
    // Queued also for a drop: the box of a failure must not hold up the dragging program, which
    // waits for the drop to finish.
    QTimer::singleShot(0, &form, [&form, fileName, address] {
        guarded([&] {
            // A name that no text gives back leaves the dialog without one: any text would name
            // another file.
            form.OpenDialog->FileName = fileNameText(wholeName(fileName));
            form.openFileNamed(fileName);
            if (!address.isEmpty())
                form.goToAddress(address);
        });
    });
}

NativeFileName draggedFile(const QMimeData &data)
{
    NativeFileName fileName = droppedFileName(data);
    if (fileName.empty() || namesFolder(fileName))
        return {};
    return fileName;
}

void acceptFileDrops(TMainForm &form)
{
    // Makes the window-system window where the form has none yet.
    form.winId();
    form.windowHandle()->installEventFilter(new FileDropFilter(form));
}

} // namespace tesmira
