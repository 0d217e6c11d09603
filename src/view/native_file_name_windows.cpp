#include "view/native_file_name.hpp"

#include <QDir>

namespace tesmira {

NativeFileName nativeFileName(const QString &name)
{
    // The name as Windows spells it, whatever separators it was typed with.
    return QDir::toNativeSeparators(name).toStdWString();
}

} // namespace tesmira
