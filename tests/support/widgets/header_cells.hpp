#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QList>
#include <QString>

namespace testing {

// The name of the one header cell that a table cell names, as a screen reader reads it, or
// "<none>". Qt hands header cells to the caller unregistered, so they are released once read.
inline QString takeHeaderName(const QList<QAccessibleInterface *> &headers)
{
    QString name
        = headers.size() == 1 ? headers[0]->text(QAccessible::Name) : QStringLiteral("<none>");
    for (QAccessibleInterface *header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    return name;
}

} // namespace testing
