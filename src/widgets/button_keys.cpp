#include "widgets/button_keys.hpp"

#include <QAbstractButton>
#include <QKeyEvent>

namespace tesmira {

namespace {

bool isEnter(const QKeyEvent *event) noexcept
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

} // namespace

ButtonKeys::ButtonKeys(QAbstractButton *button)
    : QObject(button)
    , m_button(button)
{
    button->installEventFilter(this);
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_button || event->type() != QEvent::KeyPress
        || !isEnter(static_cast<QKeyEvent *>(event)))
        return QObject::eventFilter(watched, event);
    // A Windows button clicks as Enter goes down, and again for each repeat of a held key.
    if (m_button->isEnabled())
        m_button->click();
    return true;
}

} // namespace tesmira
