/*
 * Writes text as UTF-8 whatever the locale, flushing at once so that nothing waits in the stream's
 * buffer.
 */
#include "app/console_output.hpp"

#include <cstdio>

namespace tesmira {

void writeStandardText(const QString &text, StandardStream stream)
{
    std::FILE *file = stream == StandardStream::Error ? stderr : stdout;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
    std::fflush(file);
}

} // namespace tesmira
