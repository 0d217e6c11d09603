#include "view/native_file_name.hpp"

#include <QFile>

namespace tesmira {

NativeFileName nativeFileName(const QString &name)
{
#ifdef _WIN32
    return name.toStdWString();
#else
    return QFile::encodeName(name).toStdString();
#endif
}

} // namespace tesmira
