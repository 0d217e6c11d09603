#pragma once

#include "datafile/data_file.hpp"
#include "datafile/native_file.hpp"

#include <cstdint>

class QWidget;

namespace tesmira {

// Names the open file `fileName` of `fileLength` bytes, opened with `access`, in `window`'s
// caption (openedFileCaption()): the whole caption is the window's name for screen readers; its
// title is the caption shortened in the middle of the name wherever the title bar cannot show it
// whole (titleFits()), so that the size and the mark of reading only always show, and it follows
// the window's width from then on.
void showFileCaption(QWidget &window, const NativeFileName &fileName, std::uint64_t fileLength,
                     DataFile::Access access);

} // namespace tesmira
