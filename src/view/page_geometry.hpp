#pragma once

#include <cstdint>

namespace tesmira {

// Where a page of the file stands in the grid: the address column, the 16 byte columns, the
// text column; one grid row for each 16 bytes, 16 rows to a page.
namespace PageGeometry {
inline constexpr int AddressColumn = 0;
inline constexpr int FirstByteColumn = 1;
inline constexpr int TextColumn = 17;
inline constexpr int RowLength = 16;
inline constexpr int PageRows = 16;
inline constexpr std::uint64_t PageLength = 256;
} // namespace PageGeometry

} // namespace tesmira
