#include "view/shown_name.hpp"

namespace tesmira {

namespace {

// Characters that break a line or steer the bidirectional layout of the text around them.
bool breaksOrSteers(char16_t code) noexcept
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) // C0, DEL, C1 (NEL among them)
        || code == 0x061C // ARABIC LETTER MARK
        || code == 0x200E || code == 0x200F // LEFT-TO-RIGHT and RIGHT-TO-LEFT MARK
        || (code >= 0x2028 && code <= 0x202E) // separators, embeddings, overrides, PDF
        || (code >= 0x2066 && code <= 0x206F); // isolates, PDI, deprecated format characters
}

} // namespace

QString shownFileName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        if (breaksOrSteers(code)) {
            shown += QStringLiteral("<U+")
                + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                + QLatin1Char('>');
        } else {
            shown += character;
        }
    }
    return shown;
}

} // namespace tesmira
