#include "view/shown_name.hpp"

#include <QChar>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace tesmira {

namespace {

// One piece of a name: a code point, or (on Linux) a byte that is not part of valid UTF-8.
struct NameUnit
{
    char32_t code = 0;
    bool strayByte = false;
};

// Unicode's default-ignorable code points (DerivedCoreProperties.txt): drawn as nothing by text
// that does not know them. Those that are format characters or unassigned are caught by their
// category as well.
constexpr std::array<std::pair<char32_t, char32_t>, 17> defaultIgnorable {{
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
}};

// The mark that a shortened caption puts where it left part of the name out.
constexpr char32_t shorteningMark = 0x2026;

// Whether a code point reads as itself wherever it stands: a visible character or the space.
bool readsAsItself(char32_t code) noexcept
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    case QChar::Separator_Space:
        return code == U' ';
    default:
        break;
    }
    for (const auto &[first, last] : defaultIgnorable) {
        if (code >= first && code <= last)
            return false;
    }
    return code != shorteningMark;
}

// The length of the valid UTF-8 sequence that starts at `at`, with its code point; 0 when the
// byte there starts none (a continuation byte, a truncated, overlong or surrogate sequence, a
// code point past U+10FFFF).
std::size_t utf8Sequence(const std::string &bytes, std::size_t at, char32_t &code) noexcept
{
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byteAt(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() - at < length)
        return 0;
    for (std::size_t index = at + 1; index < at + length; ++index) {
        if ((byteAt(index) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byteAt(index) & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

[[maybe_unused]] std::vector<NameUnit> decoded(const std::string &bytes)
{
    std::vector<NameUnit> units;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = utf8Sequence(bytes, at, code);
        if (length == 0) {
            units.push_back({static_cast<unsigned char>(bytes[at]), true});
            ++at;
        } else {
            units.push_back({code, false});
            at += length;
        }
    }
    return units;
}

// UTF-16, as Windows names are; a surrogate without its partner stays a code point of its own.
[[maybe_unused]] std::vector<NameUnit> decoded(const std::wstring &name)
{
    std::vector<NameUnit> units;
    const QString text = QString::fromStdWString(name);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text.at(at);
        if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            units.push_back({QChar::surrogateToUcs4(unit, text.at(at + 1)), false});
            ++at;
        } else {
            units.push_back({unit.unicode(), false});
        }
    }
    return units;
}

QString codeEscape(char32_t code)
{
    return QStringLiteral("<U+")
        + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('>');
}

QString byteEscape(char32_t byte)
{
    return QStringLiteral("<0x")
        + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'))
        + QLatin1Char('>');
}

bool isMark(char32_t code) noexcept
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// Whether the code point at `at` is shown as its code where it stands: besides what never reads
// as itself, a space at either end and the "&" of "&lt;", which Qt's own title bar on Wayland
// would otherwise take as markup.
bool shownAsCode(const std::vector<NameUnit> &units, std::size_t at)
{
    const char32_t code = units[at].code;
    if (code == U' ')
        return at == 0 || at + 1 == units.size();
    if (code == U'&') {
        const std::u32string_view rest = U"lt;";
        for (std::size_t index = 0; index < rest.size(); ++index) {
            const std::size_t next = at + 1 + index;
            if (next >= units.size() || units[next].strayByte || units[next].code != rest[index])
                return false;
        }
        return true;
    }
    return !readsAsItself(code);
}

} // namespace

QStringList shownFileNameParts(const NativeFileName &name)
{
    const std::vector<NameUnit> units = decoded(name);
    QStringList parts;
    std::vector<bool> codes;
    for (std::size_t at = 0; at < units.size(); ++at) {
        const NameUnit &unit = units[at];
        if (unit.strayByte) {
            parts << byteEscape(unit.code);
            codes.push_back(true);
        } else if (shownAsCode(units, at)) {
            parts << codeEscape(unit.code);
            codes.push_back(true);
        } else if (isMark(unit.code) && !parts.isEmpty() && !codes.back()) {
            parts.back() += QString::fromUcs4(&unit.code, 1);
        } else {
            parts << QString::fromUcs4(&unit.code, 1);
            codes.push_back(false);
        }
    }
    // A "<" reads as its code wherever a ">" follows it, which every code holds: then no name's
    // own characters read as a code, and no part of the caption as a tag.
    bool closed = false;
    for (qsizetype part = parts.size() - 1; part >= 0; --part) {
        QString &text = parts[part];
        if (closed && !codes[static_cast<std::size_t>(part)] && text.startsWith(QLatin1Char('<')))
            text.replace(0, 1, codeEscape(U'<'));
        closed = closed || text.contains(QLatin1Char('>'));
    }
    return parts;
}

QString shownFileName(const NativeFileName &name)
{
    return shownFileNameParts(name).join(QString());
}

} // namespace tesmira
