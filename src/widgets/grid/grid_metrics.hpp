#pragma once

// The string grid's sizes in pixels: its cells' before the program sets them, where a text starts
// inside its cell, and its grid lines. The grid, its cells' drawing and the window's columns go
// by these; the grid's shape is the page's (page/page_geometry.hpp).
namespace tesmira::GridMetrics {

// A cell's size before the program sets it, without its grid line.
inline constexpr int DefaultColWidth = 60;
inline constexpr int DefaultRowHeight = 16;
// How far right of and below its cell's top-left corner a text starts.
inline constexpr int TextIndent = 2;
// The line drawn right of and below every cell; the cells' widths and heights leave it out.
inline constexpr int LineWidth = 1;

} // namespace tesmira::GridMetrics
