// Тесмира as `main` runs it, reporting when its window is shown and quitting then.

#include "startup_probe.hpp"

#include "app/application.hpp"

int main(int argc, char *argv[])
{
    tesmira::bench::quitWhenFirstWindowShown();
    return tesmira::runApplication(argc, argv);
}
