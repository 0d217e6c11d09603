#include "widgets/menu_key.hpp"

#include "widgets/guarded.hpp"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>

namespace tesmira {

namespace {

bool isMenuKey(const QKeyEvent *event) noexcept
{
    return (event->key() == Qt::Key_F10 || event->key() == Qt::Key_Escape)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool canOpen(const QAction *action)
{
    return action->menu() && action->isVisible() && action->isEnabled();
}

bool canHighlight(const QAction *action)
{
    return !action->isSeparator() && action->isVisible() && action->isEnabled();
}

} // namespace

MenuKey::MenuKey(QMenuBar *menuBar)
    : QObject(menuBar->window())
    , m_menuBar(menuBar)
{
    // A shortcut of the window, not of an item: it works wherever the focus is in the window and
    // never while a dialog or the menu itself has the keyboard.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this] { guarded([this] { openFirstMenu(); }); });
}

void MenuKey::openFirstMenu()
{
    const QList<QAction *> entries = m_menuBar->actions();
    const auto entry = std::find_if(entries.begin(), entries.end(), canOpen);
    if (entry == entries.end())
        return;
    QMenu *menu = (*entry)->menu();
    stopWatching();
    // After a bare Alt the menu bar holds the focus for the keyboard; Qt's own Escape then goes
    // back to it, one step at a time, as from a menu opened there with Down.
    const bool fromMenuBar = m_menuBar->hasFocus();
    m_menuBar->setActiveAction(*entry);
    if (!menu->isVisible())
        return;
    const QList<QAction *> items = menu->actions();
    const auto item = std::find_if(items.begin(), items.end(), canHighlight);
    if (item != items.end())
        menu->setActiveAction(*item);
    if (fromMenuBar)
        return;
    m_opened = menu;
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToHide, this, &MenuKey::stopWatching);
}

bool MenuKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_opened || event->type() != QEvent::KeyPress
        || !isMenuKey(static_cast<QKeyEvent *>(event)))
        return QObject::eventFilter(watched, event);
    // Qt's menu would leave the menu bar highlighted and holding the focus after Escape; a menu
    // opened with F10 closes at once, and the focus returns to the control that had it.
    QMenu *menu = m_opened;
    stopWatching();
    menu->hide();
    return true;
}

void MenuKey::stopWatching()
{
    if (!m_opened)
        return;
    m_opened->removeEventFilter(this);
    disconnect(m_opened, &QMenu::aboutToHide, this, &MenuKey::stopWatching);
    m_opened = nullptr;
}

} // namespace tesmira
