#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

namespace tesmira {

// A file dialog kept as a component of its window: the settings live here, the dialog itself is
// made the first time it is shown and kept, so it starts where the user left it.
class FileDialog : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Open, Save };

    FileDialog(Kind kind, QWidget *owner);
    ~FileDialog() override;

    // Pairs of description and pattern separated by "|", such as "*|*".
    QString Filter;
    // The pair shown first, counted from 1.
    int FilterIndex = 1;
    // The chosen file's full path with the system's separators (backslashes on Windows); shown in
    // the name box when the dialog opens again.
    QString FileName;

    // Shows the dialog modally; true with FileName set when the user confirms, false when the
    // user cancels. A typed name of a missing file is returned like any other.
    bool Execute();

    // The dialog while it is shown (tests answer it).
    [[nodiscard]] QFileDialog *dialog() const noexcept;

private:
    Kind m_kind;
    QWidget *m_owner;
    QPointer<QFileDialog> m_dialog;
};

} // namespace tesmira
