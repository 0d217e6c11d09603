#pragma once

namespace tesmira {

class DataFile;
class PageModel;

// Reads the page that `page` starts at (its range's position, a multiple of 16) of a file whose
// last offset is the range's maximum (-1 for an empty one) into its cells: positions at the page
// start (from then on the rows stand for this page, nothing typed into them), then, for rows 1 to
// 16 in order, the row's address, each byte cell (its byte read afresh with a seek and a one-byte
// read; past the end nothing is read and the cell is marked so) and the row's characters. Throws
// EInOutError at the first failed file operation; the cells set before it keep their new texts.
void readPage(DataFile &file, PageModel &page);

} // namespace tesmira
