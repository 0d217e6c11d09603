#pragma once

#include "datafile/native_file.hpp"

#include <QString>

class QMimeData;

namespace tesmira {

class TMainForm;

// Opens `fileName` (as the system takes it, a relative name one in the start folder) in `form`
// as the Open command does once its dialog is confirmed, when the event loop next runs: after the
// window has been shown at start-up, after a drop once the dragging program has finished it. The
// open dialog then starts with that name, where text can name it. Once it is open, a given
// `address` is gone to as Ctrl+G goes to it once typed (TMainForm::goToAddress()). A failure
// shows the error box over the window, which is then as after a failed Open.
void openSoon(TMainForm &form, const NativeFileName &fileName, const QString &address = {});

// The file that a drag carries when it is one file of this machine and no folder itself, its
// name as the system takes it (droppedFileName()). Empty for anything else: text, a web address,
// another host's file, several files, a folder.
[[nodiscard]] NativeFileName draggedFile(const QMimeData &data);

// Makes `form`'s window take a file dropped on it anywhere, open over its controls: a drag of
// one file is offered a copy (the dragging program keeps its file) and the drop opens it with
// openSoon(). A drag of anything else that names files or addresses is refused, without a box;
// other drags (text) go on to the controls as before. Called once the window is shown.
void acceptFileDrops(TMainForm &form);

} // namespace tesmira
