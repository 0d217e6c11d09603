#pragma once

#include "datafile/data_file.hpp"
#include "datafile/native_file.hpp"

#include <QString>

#include <cstdint>
#include <functional>

namespace tesmira {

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

// The caption of a window showing the file `fileName` of `fileLength` bytes: "Открыт файл NAME
// размер N байт", NAME the name's whole path (wholeName()) as shownFileName() shows it, so that it
// reads truthfully and nothing in it breaks the line or reorders the size after it; " (только
// чтение)" after the size when the file is open for reading only.
[[nodiscard]] QString openedFileCaption(const NativeFileName &fileName, std::uint64_t fileLength,
                                        DataFile::Access access = DataFile::Access::ReadWrite);

// The same caption, shortened until `fits` takes it: the name loses whole parts from its middle,
// "…" in their place, never the words, the size or the mark of reading only; with nothing of the
// name left but "…" when even that is too long.
[[nodiscard]] QString shortenedFileCaption(const NativeFileName &fileName, std::uint64_t fileLength,
                                           DataFile::Access access,
                                           const std::function<bool(const QString &)> &fits);

// Makes `fileName` the open file, opened with `access`: binds and opens it, then asks its size
// twice, calling `steps` after the open and after each query. Throws EInOutError at the first
// failed file operation; the file stays bound to the new name, and what was done before the
// failure stays.
void openFile(DataFile &file, const NativeFileName &fileName, DataFile::Access access,
              const OpenSteps &steps);

} // namespace tesmira
