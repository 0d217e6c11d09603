#pragma once

#include "datafile/data_file.hpp"

#include <QString>

class QMimeData;

namespace tesmira {

// A name the file dialog gave, as the file layer hands it to the system: UTF-16 with
// backslashes on Windows, the file system's encoding on Linux.
[[nodiscard]] NativeFileName nativeFileName(const QString &name);

// `name` as text the file dialog can take, when that text gives the same name again; empty when
// the name has bytes that are not UTF-8, which no text names.
[[nodiscard]] QString fileNameText(const NativeFileName &name);

// The local file that a drag's list of addresses (text/uri-list) names when it holds one file
// address of this machine ("file:///PATH", "file://localhost/PATH"): its path percent-decoded,
// on Linux byte for byte as the address spells it, on Windows with backslashes (a file server's
// address naming its share, "\\SERVER\SHARE\..."). Empty for anything else: several addresses,
// another scheme, on Linux another host, an address that is not well formed.
[[nodiscard]] NativeFileName droppedFileName(const QMimeData &data);

// Whether `name` leads to a folder.
[[nodiscard]] bool namesFolder(const NativeFileName &name);

} // namespace tesmira
