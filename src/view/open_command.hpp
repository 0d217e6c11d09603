#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace tesmira {

class DataFile;
class FileDialog;
class TrackBar;

// The caption of a window showing `fileName` of `fileLength` bytes.
[[nodiscard]] QString openedFileCaption(const QString &fileName, std::uint64_t fileLength);

// Lets the user pick a file and makes it the open file: binds and opens it, keeps its length in
// `fileLength`, names it in the window's caption, sets the track bar to the whole file at
// position 0 and runs `showPage`. Nothing happens when the dialog is cancelled. Throws
// EInOutError at the first failed file operation; what was done before it stays.
void openFile(FileDialog &dialog, DataFile &file, std::uint64_t &fileLength, QWidget &window,
              TrackBar &trackBar, const std::function<void()> &showPage);

} // namespace tesmira
