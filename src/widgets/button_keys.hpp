#pragma once

#include <QObject>

class QAbstractButton;

namespace tesmira {

// Enter (either Enter key) presses a button that has the keyboard focus, as Windows' buttons
// take it; Space keeps working as Qt has it. A button without the focus never sees the key, so
// Enter elsewhere (in the grid's editor) does what it did. Lives as a child of the button.
class ButtonKeys : public QObject
{
    Q_OBJECT

public:
    // Gives `button` the keys.
    explicit ButtonKeys(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *m_button;
};

} // namespace tesmira
