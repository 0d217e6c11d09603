#pragma once

#include "edit/write_back.hpp"

#include <vector>

namespace tesmira {

class PageModel;

// The byte cells of `page` that the user typed into since the rows began to stand for a page of
// the open file, in row order, with the offsets they show; none while the rows belong to another
// file.
[[nodiscard]] std::vector<EditedCell> editedCells(const PageModel &page);

} // namespace tesmira
