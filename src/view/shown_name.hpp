#pragma once

#include <QString>

namespace tesmira {

// A file name as the caption shows it: every character as it is, except those that would break
// the line or steer the layout of what follows the name, each shown as "<U+XXXX>" instead (a line
// feed as <U+000A>, a right-to-left override as <U+202E>), so that a name can neither start a new
// line nor reorder the caption's " размер N байт". Those are the C0 and C1 controls and DEL, the
// bidirectional marks, embeddings, overrides and isolates, the deprecated format characters
// U+206A to U+206F, and the line and paragraph separators. Cyrillic, CJK, Hebrew and Arabic
// letters are kept as they are.
[[nodiscard]] QString shownFileName(const QString &name);

} // namespace tesmira
