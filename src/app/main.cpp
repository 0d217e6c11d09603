#include "app/application.hpp"
#include "app/dll_search.hpp"

int main(int argc, char *argv[])
{
    // Before anything can load a DLL by name.
    tesmira::restrictDllSearch();
    return tesmira::runApplication(argc, argv);
}
