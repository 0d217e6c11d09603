#pragma once

#include <QString>

namespace tesmira {

enum class StandardStream { Output, Error };

// Writes `text` to the process's standard output or standard error, in UTF-8. On Windows the
// program is a GUI program with no console of its own: started from a command prompt, the text
// goes to the prompt's console, in its characters; redirected, to the file or pipe as UTF-8.
void writeStandardText(const QString &text, StandardStream stream);

} // namespace tesmira
