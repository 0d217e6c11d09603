#include "view/native_file_name.hpp"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <windows.h>

namespace tesmira {

NativeFileName nativeFileName(const QString &name)
{
    // The name as Windows spells it, whatever separators it was typed with.
    return QDir::toNativeSeparators(name).toStdWString();
}

QString fileNameText(const NativeFileName &name)
{
    return QString::fromStdWString(name);
}

NativeFileName droppedFileName(const QMimeData &data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    QUrl url = urls.front();
    // "localhost" is this machine, not a file server of that name.
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QString());
    const QString path = url.toLocalFile();
    return path.isEmpty() ? NativeFileName() : nativeFileName(path);
}

bool namesFolder(const NativeFileName &name)
{
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace tesmira
