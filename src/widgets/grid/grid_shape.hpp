#pragma once

// The string grid's shape: its cells, the fixed ones among them (the top row and the left
// column, never current), their sizes at first and where a text starts inside its cell. The
// grid, its cells' model, their drawing and the editor all go by these.
namespace tesmira::GridShape {

inline constexpr int ColCount = 18;
inline constexpr int RowCount = 17;
inline constexpr int FixedCols = 1;
inline constexpr int FixedRows = 1;
// A cell's size before the program sets it, in pixels, without its grid line.
inline constexpr int DefaultColWidth = 60;
inline constexpr int DefaultRowHeight = 16;
// How far right of and below its cell's top-left corner a text starts.
inline constexpr int TextIndent = 2;
// The line drawn right of and below every cell, in pixels; the cells' widths and heights leave
// it out.
inline constexpr int LineWidth = 1;

} // namespace tesmira::GridShape
