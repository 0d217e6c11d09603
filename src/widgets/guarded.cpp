#include "widgets/guarded.hpp"

#include <cstdio>

namespace tesmira {

namespace {
ExceptionDisplay g_display = nullptr;
}

void setExceptionDisplay(ExceptionDisplay display) noexcept
{
    g_display = display;
}

void showException(const std::exception &error) noexcept
{
    try {
        if (g_display) {
            g_display(error);
            return;
        }
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        // The display itself failed (out of memory); there is nowhere left to report it.
    }
}

} // namespace tesmira
