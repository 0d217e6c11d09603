#pragma once

#include "datafile/file_offset.hpp"
#include "edit/write_back.hpp"

#include <cstdint>
#include <vector>

namespace tesmira {

class StringGrid;
class TrackBar;

// The page on show, as the window's controls hold it: its start and the open file's last offset
// in the track bar (Position, Max), its texts and what the user typed into them in the grid. The
// one place that reads them for the commands, and the one that knows whether the rows stand for
// the file that is open: an Open that got as far as opening a new file leaves the rows of the
// file before on show until a page of the new one is read, and nothing typed into those may
// reach the new file.
class ShownPage
{
public:
    ShownPage(StringGrid &grid, const TrackBar &trackBar);

    // The page start: the track bar's position, once the page display has rounded it.
    [[nodiscard]] FileOffset start() const noexcept;
    // The open file's last offset as the Open command took it (-1 for an empty file).
    [[nodiscard]] std::int64_t lastOffset() const noexcept;

    // Another file is open now: what the rows show, and what was typed into them, belong to the
    // file before it.
    void fileReplaced() noexcept;
    // A page of the open file is being read into the rows: from here on they stand for it, and
    // nothing has been typed into it yet.
    void readingBegun() noexcept;

    // The byte cells the user typed into since the rows began to stand for a page of the open
    // file, in row order, with the offsets they show; none while the rows belong to another file.
    [[nodiscard]] std::vector<EditedCell> editedCells() const;

private:
    StringGrid &m_grid;
    const TrackBar &m_trackBar;
    bool m_ofOpenFile = false;
};

} // namespace tesmira
