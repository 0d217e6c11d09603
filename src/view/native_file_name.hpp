#pragma once

#include "datafile/data_file.hpp"

#include <QString>

namespace tesmira {

// A name the file dialog gave, as the file layer hands it to the system: UTF-16 on Windows, the
// file system's encoding on Linux.
[[nodiscard]] NativeFileName nativeFileName(const QString &name);

} // namespace tesmira
