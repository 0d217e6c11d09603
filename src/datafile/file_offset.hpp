#pragma once

#include <cstdint>
#include <limits>

namespace tesmira {

// A byte's place in a file, counted from 0, and every address the program shows or computes.
// Unsigned 64 bits hold each offset of the largest file either system allows (2^63 - 1 bytes)
// and each address that the last page of such a file shows past its end, without wrapping.
using FileOffset = std::uint64_t;

// The largest offset a byte can have: files hold at most 2^63 - 1 bytes on either system.
inline constexpr FileOffset LargestByteOffset = std::numeric_limits<std::int64_t>::max() - 1;

} // namespace tesmira
