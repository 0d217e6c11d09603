#include "app/program_icon.hpp"

#include <QDir>

#include <algorithm>

static void initIconResources()
{
    Q_INIT_RESOURCE(tesmira);
}

namespace tesmira {

QIcon programIcon()
{
    initIconResources();
    const QDir icons(QStringLiteral(":/tesmira/icons"));
    QStringList names = icons.entryList({QStringLiteral("tesmira-*.png")}, QDir::Files);
    // Smallest first, the order in which the window hands them to the window system: with one
    // prefix, a shorter name has fewer digits.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QIcon icon;
    for (const QString &name : std::as_const(names))
        icon.addFile(icons.filePath(name));
    return icon;
}

} // namespace tesmira
