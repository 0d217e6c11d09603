#include "datafile/file_size_signal.hpp"

// Windows has no file-size limit that ends a process: a write beyond what the disk takes fails
// on its own.

namespace tesmira {

void keepFileSizeLimitFromKilling() noexcept { }

} // namespace tesmira
