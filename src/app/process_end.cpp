#include "app/process_end.hpp"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace tesmira {

void endProcessAfterLoop(int exitCode) noexcept
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace tesmira
