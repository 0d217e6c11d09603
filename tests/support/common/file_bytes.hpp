#pragma once

// Files on disk as the tests make and read them, through handles of their own.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace testing {

// Makes the file `path` hold exactly `bytes`; stops the test program when it cannot.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The bytes of the file `path`; none when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Bytes 0, 1, 2, ... 255, 0, 1, ... so that every offset shows its own low byte.
inline QByteArray countingBytes(qsizetype length)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i & 0xFF);
    return bytes;
}

} // namespace testing
