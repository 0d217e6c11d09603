#pragma once

// Names and arguments written in the tests' tables as bytes, as the system takes them.

#include "datafile/native_file.hpp"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

namespace testing {

// A name given as UTF-8, or on Linux as any bytes.
inline tesmira::NativeFileName native(const QByteArray &name)
{
#ifdef _WIN32
    return QString::fromUtf8(name).toStdWString();
#else
    return name.toStdString();
#endif
}

inline std::vector<tesmira::NativeFileName> natives(const QByteArrayList &names)
{
    std::vector<tesmira::NativeFileName> result;
    for (const QByteArray &name : names)
        result.push_back(native(name));
    return result;
}

} // namespace testing
