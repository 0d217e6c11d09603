#include "widgets/speech/announcement.hpp"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#include <QWidget>

namespace tesmira {

namespace {

// Qt's accessibility bridge talks to the AT-SPI bus through the connection it names "a11y"; an
// event has to come from that connection for a screen reader to tie it to the program's objects,
// which Qt publishes under these paths.
const QString connectionName = QStringLiteral("a11y");
const QString objectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

void sendDescriptionChange(QAccessibleInterface *object, const QString &text)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPathPrefix + QString::number(QAccessible::uniqueId(object)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    signal << QStringLiteral("accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    QDBusConnection(connectionName).send(signal);
}

} // namespace

void announceThroughPlatform(QWidget &focusWidget, const QString &text)
{
    QDBusConnection bus(connectionName);
    if (!bus.isConnected())
        return;
    QAccessibleInterface *widget = QAccessible::queryAccessibleInterface(&focusWidget);
    if (!widget)
        return;
    // Orca speaks a description change only from the object it is on: the widget itself right
    // after it took the focus, the current cell once the user has moved in a table. It ignores
    // the other of the two.
    sendDescriptionChange(widget, text);
    QAccessibleInterface *child = widget->focusChild();
    if (child && child != widget)
        sendDescriptionChange(child, text);
}

} // namespace tesmira
