#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

class QLabel;
class QLineEdit;

namespace tesmira {

// "Перейти к адресу": a small modal dialog with one line edit ("Адрес"), "ОК" and "Отмена". ОК
// or Enter hands the typed text to the caller's check: an address closes the dialog with it, a
// refusal keeps it open and is shown under the line edit and spoken to a screen reader. Escape
// and "Отмена" close it with nothing.
class GoToAddressDialog : public QDialog
{
    Q_OBJECT

public:
    // The caller's verdict on a typed text: the address to go to, or why there is none.
    using Verdict = std::variant<std::uint64_t, QString>;
    // Judges a typed text, as it stands; a failure it throws is shown, and the dialog stays open.
    using Check = std::function<Verdict(const QString &text)>;

    GoToAddressDialog(Check check, QWidget *owner);

    // The address accepted once the dialog has closed with it; nothing before, or after Escape
    // and "Отмена".
    [[nodiscard]] std::optional<std::uint64_t> address() const noexcept { return m_address; }

    // Shows the dialog modally over `owner` and returns the address accepted, or nothing when
    // it was closed without one. A `typed` text is judged first, as if typed and confirmed: its
    // address is returned without the dialog showing; a refusal shows the dialog with the text,
    // selected, and why. What the check throws for it reaches the caller.
    [[nodiscard]] static std::optional<std::uint64_t> ask(QWidget *owner, Check check,
                                                          const QString &typed = {});

private:
    // Closes the dialog with the typed text's address, or shows why it has none.
    void judge();
    // Shows why the typed text is no address and keeps the line edit for the next try.
    void showRefusal(const QString &refusal);

    Check m_check;
    QLineEdit *m_edit;
    QLabel *m_refusal;
    std::optional<std::uint64_t> m_address;
};

} // namespace tesmira
