#pragma once

#include <QObject>

class QMenu;
class QMenuBar;

namespace tesmira {

// F10 in a window opens the first menu of its menu bar with the menu's first item highlighted,
// for the keyboard, as desktops do; Escape or F10 then closes the menu and the focus goes back to
// the control that had it. When a bare Alt has already given the menu bar the focus, F10 opens
// the menu as Down does there, and Escape steps back as Qt's menus do. Nothing is added to the
// menu items: they keep no shortcut key and no access letter. Lives as a child of the window.
class MenuKey : public QObject
{
    Q_OBJECT

public:
    // Adds the key to the window that holds `menuBar`.
    explicit MenuKey(QMenuBar *menuBar);

    // Opens the first enabled menu of the bar, as F10 does.
    void openFirstMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopWatching();

    QMenuBar *m_menuBar;
    QMenu *m_opened = nullptr; // the menu that F10 opened, while it is shown
};

} // namespace tesmira
