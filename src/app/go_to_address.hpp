#pragma once

#include "datafile/file_offset.hpp"

#include <QString>

#include <optional>

class QWidget;

namespace tesmira {

class PageModel;
class StringGrid;

// Asks for an address of the open file in the dialog "Перейти к адресу" over `owner`, each typed
// text judged against the page's last offset (addressInFile()). A `typed` text stands in the line
// edit as if typed and confirmed: an address of the file is returned without the dialog showing,
// any other text shows the dialog with it and why. Returns nothing when the dialog closed without
// an address.
[[nodiscard]] std::optional<FileOffset> askAddress(QWidget *owner, const PageModel &page,
                                                   const QString &typed = {});

// Shows the byte at `address` (at most the page's last offset) in `grid`: the editor closes, its
// text stored, as when paging from the track bar, and the grid takes the keyboard focus; the track
// bar moves to the address as a user's step there moves it (its OnChange and the page display,
// which shows the address's row first); the address's cell then becomes the current cell as a
// click on it makes it (OnSelectCell). Throws what the page display throws, before any cell is
// selected.
void showAddress(FileOffset address, PageModel &page, StringGrid &grid);

} // namespace tesmira
