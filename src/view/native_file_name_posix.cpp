/*
 * Encodes the name into the file system's bytes through QFile::encodeName.
 */
#include "view/native_file_name.hpp"

#include <QFile>

namespace tesmira {

NativeFileName nativeFileName(const QString &name)
{
    return QFile::encodeName(name).toStdString();
}

} // namespace tesmira
