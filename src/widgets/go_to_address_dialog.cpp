#include "widgets/go_to_address_dialog.hpp"

#include "widgets/guarded.hpp"
#include "widgets/popups.hpp"
#include "widgets/speech/announcement.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tesmira {

GoToAddressDialog::GoToAddressDialog(Check check, QWidget *owner)
    : QDialog(owner)
    , m_check(std::move(check))
    , m_edit(new QLineEdit(this))
    , m_refusal(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Перейти к адресу"));
    m_edit->setAccessibleName(QStringLiteral("Адрес"));
    // Wide enough for the address of any byte, 16 digits and the "h" after them, with room.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QString(24, u'D')));
    // The refusal is the system's own text, never markup, and shows only once there is one.
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    m_refusal->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The program's own texts are Russian whatever Qt's translations say.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { guarded([this] { judge(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Адрес:"), m_edit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_refusal);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

std::optional<std::uint64_t> GoToAddressDialog::ask(QWidget *owner, Check check,
                                                    const QString &typed)
{
    GoToAddressDialog dialog(std::move(check), owner);
    if (!typed.isEmpty()) {
        const Verdict verdict = dialog.m_check(typed);
        if (const auto *address = std::get_if<std::uint64_t>(&verdict))
            return *address;
        dialog.m_edit->setText(typed);
        dialog.showRefusal(std::get<QString>(verdict));
    }
    dialog.exec();
    returnActivation(owner);
    return dialog.address();
}

void GoToAddressDialog::judge()
{
    const Verdict verdict = m_check(m_edit->text());
    if (const auto *address = std::get_if<std::uint64_t>(&verdict)) {
        m_address = *address;
        accept();
        return;
    }
    const QString &refusal = std::get<QString>(verdict);
    showRefusal(refusal);
    // The dialog is up: a screen reader hears why at once.
    announce(*m_edit, refusal);
}

void GoToAddressDialog::showRefusal(const QString &refusal)
{
    m_refusal->setText(refusal);
    m_refusal->show();
    // The wrapped text needs the height its lines take at the dialog's width.
    adjustSize();
    // The line edit keeps the keyboard, its text selected, so that the next address replaces it;
    // a screen reader reads why with it whenever it comes to the line edit, as the dialog shows.
    m_edit->setAccessibleDescription(refusal);
    m_edit->selectAll();
    m_edit->setFocus();
}

} // namespace tesmira
