#include "widgets/file_dialog.hpp"

#include "widgets/popups.hpp"

#include <QDir>
#include <QFileDialog>

namespace tesmira {

namespace {

// Qt spells a filter "description (patterns)"; the details are hidden, so the user sees the
// description alone.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters;
}

// Qt's dialog, letting go of its completion list before it hides. Enter on a name that the list
// shows confirms the dialog with the list still open, and while a popup is open Qt ignores the
// window system's activation of the window behind the dialog: that window would stay painted
// inactive, and the error box of a failed Open would find no active window to belong to.
class PopupFreeFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void done(int result) override
    {
        closePopups();
        QFileDialog::done(result);
    }
};

} // namespace

FileDialog::FileDialog(Kind kind, QWidget *owner)
    : QObject(owner)
    , m_kind(kind)
    , m_owner(owner)
{ }

FileDialog::~FileDialog() = default;

bool FileDialog::Execute()
{
    if (!m_dialog) {
        m_dialog = new PopupFreeFileDialog(m_owner);
        // Qt's own dialog behaves the same on every desktop; a native one may refuse typed names
        // of missing files.
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        m_dialog->setOption(QFileDialog::HideNameFilterDetails);
        m_dialog->setAcceptMode(m_kind == Kind::Open ? QFileDialog::AcceptOpen
                                                     : QFileDialog::AcceptSave);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        m_dialog->setWindowModality(Qt::ApplicationModal);
    }
    const QStringList filters = nameFilters(Filter);
    m_dialog->setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        m_dialog->selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.isEmpty())
        m_dialog->selectFile(QDir::fromNativeSeparators(FileName));
    const bool confirmed = m_dialog->exec() == QDialog::Accepted;
    returnActivation(m_owner);
    if (!confirmed)
        return false;
    // The name as the system's own dialog gives it: with backslashes on Windows.
    FileName = QDir::toNativeSeparators(m_dialog->selectedFiles().value(0));
    return true;
}

QFileDialog *FileDialog::dialog() const noexcept
{
    return m_dialog;
}

} // namespace tesmira
