/*
 * Supplies the font family that the main form's windowFont() uses.
 */
#include "app/dialog_font.hpp"

namespace tesmira {

QString dialogFontFamily()
{
    return QStringLiteral("Tahoma");
}

} // namespace tesmira
