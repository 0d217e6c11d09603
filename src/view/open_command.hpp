#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tesmira {

class DataFile;

// What the window does at the Open command's steps, each called at most once and in this order.
// Any of them may throw, which ends the Open there.
struct OpenSteps
{
    // The new file is open: the page on show, and whatever was typed into it, belong to the file
    // before it.
    std::function<void()> fileOpened;
    // The first size query gave the file's length: the caption names the file and its size.
    std::function<void(std::uint64_t length)> lengthTaken;
    // The second size query gave the file's last offset (-1 for an empty file): the track bar
    // and the page display.
    std::function<void(std::int64_t lastOffset)> lastOffsetTaken;
};

// The caption of a window showing `fileName` of `fileLength` bytes; the name as shownFileName()
// shows it, so that nothing in it breaks the line or reorders the size after it.
[[nodiscard]] QString openedFileCaption(const QString &fileName, std::uint64_t fileLength);

// Makes `fileName` the open file: binds and opens it, then asks its size twice, calling `steps`
// after the open and after each query. Throws EInOutError at the first failed file operation;
// the file stays bound to the new name, and what was done before the failure stays.
void openFile(DataFile &file, const QString &fileName, const OpenSteps &steps);

} // namespace tesmira
