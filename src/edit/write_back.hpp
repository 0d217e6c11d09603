#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

#include <cstdint>
#include <span>

namespace tesmira {

class DataFile;

// A byte cell of the page that the user typed into since the page display filled it: the offset
// it shows and its text.
struct EditedCell
{
    FileOffset offset;
    QString text;
};

// Writes `value` at `offset`, past the end of the file too (the file grows), and flushes it to
// the medium. Throws EInOutError when the write or the flush fails.
void writeByte(DataFile &file, FileOffset offset, std::uint8_t value);

// Writes the edited cells, in their order, each converted from its text, skipping those past the
// last offset that the file had when it was opened (`lastOffset`, -1 for an empty file), and then
// flushes them to the medium once, when any was written. Cells left alone are never written: they
// still show what the file held when the page was read, so writing them could only undo another
// program's change since. Throws EInOutError at the first failure, after flushing the bytes
// written before it, which stay written; or when the flush fails.
void writePage(DataFile &file, std::int64_t lastOffset, std::span<const EditedCell> cells);

} // namespace tesmira
