#include "view/native_file_name.hpp"

#include <QByteArrayList>
#include <QFile>
#include <QMimeData>

#include <optional>

#include <sys/stat.h>

namespace tesmira {

namespace {

// The value of a hexadecimal digit; -1 for any other character.
int hexDigit(char character) noexcept
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

// The path of one "file:" address, percent-decoded byte for byte; none when the address names
// another host or is not well formed.
std::optional<std::string> localPath(const QByteArray &address)
{
    constexpr qsizetype schemeLength = 5;
    if (address.left(schemeLength).toLower() != "file:")
        return std::nullopt;
    QByteArray rest = address.mid(schemeLength);
    if (rest.startsWith("//")) {
        const qsizetype pathStart = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, pathStart - 2).toLower();
        if (pathStart == -1 || (!host.isEmpty() && host != "localhost"))
            return std::nullopt;
        rest = rest.mid(pathStart);
    }
    // What follows "?" or "#" is no part of the path.
    for (const char end : {'?', '#'}) {
        if (const qsizetype at = rest.indexOf(end); at != -1)
            rest.truncate(at);
    }
    if (!rest.startsWith('/'))
        return std::nullopt;
    std::string path;
    for (qsizetype at = 0; at < rest.size(); ++at) {
        if (rest[at] != '%') {
            path += rest[at];
            continue;
        }
        const int high = at + 2 < rest.size() ? hexDigit(rest[at + 1]) : -1;
        const int low = at + 2 < rest.size() ? hexDigit(rest[at + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return path;
}

} // namespace

NativeFileName nativeFileName(const QString &name)
{
    return QFile::encodeName(name).toStdString();
}

QString fileNameText(const NativeFileName &name)
{
    const QByteArray bytes = QByteArray::fromStdString(name);
    const QString text = QFile::decodeName(bytes);
    return QFile::encodeName(text) == bytes ? text : QString();
}

NativeFileName droppedFileName(const QMimeData &data)
{
    // The list as the dragging program wrote it: Qt's own reading of it as addresses turns each
    // into text, which loses the bytes of a name that is not UTF-8.
    QByteArrayList addresses;
    for (const QByteArray &line : data.data(QStringLiteral("text/uri-list")).split('\n')) {
        const QByteArray address = line.endsWith('\r') ? line.chopped(1) : line;
        if (!address.isEmpty() && !address.startsWith('#'))
            addresses << address;
    }
    if (addresses.size() != 1)
        return {};
    return localPath(addresses.front()).value_or(std::string());
}

bool namesFolder(const NativeFileName &name)
{
    struct stat status = {};
    return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace tesmira
