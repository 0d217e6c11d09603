#pragma once

#include "datafile/native_file.hpp"

#include <QString>
#include <QStringList>

namespace tesmira {

// A file name as the window shows it, in its caption and to a screen reader, so that it reads
// truthfully and no two names read alike (look-alike letters aside): valid UTF-8 (on Windows,
// UTF-16) as its characters, in any script, with every character that would not read as itself
// shown as its code, "<U+XXXX>": the controls, the format characters (the bidirectional marks,
// embeddings, overrides and isolates among them), the default-ignorable characters (zero-width
// spaces and joiners, variation selectors, fillers), every separator but the space (U+00A0,
// U+2028), a space at either end of the name, surrogates, private-use and unassigned code points,
// and "…" (U+2026), which marks a shortened caption. Each byte that is not part of valid UTF-8
// reads as "<0xFF>". A "<" that a ">" follows anywhere after it in the shown name, and the "&" of
// "&lt;", read as their codes too, so that nothing in a name reads as one of these codes or as
// markup.
[[nodiscard]] QString shownFileName(const NativeFileName &name);

// The shown name in the pieces that a shortened caption keeps or leaves out whole: each code, and
// each character with the combining marks after it.
[[nodiscard]] QStringList shownFileNameParts(const NativeFileName &name);

} // namespace tesmira
