#include "view/native_file_name.hpp"

#include <QDir>
#include <QFile>

namespace tesmira {

NativeFileName nativeFileName(const QString &name)
{
#ifdef _WIN32
    // The name as Windows spells it, whatever separators it was typed with.
    return QDir::toNativeSeparators(name).toStdWString();
#else
    return QFile::encodeName(name).toStdString();
#endif
}

} // namespace tesmira
