/*
 * Passes the process's arguments to runApplication() and returns its exit code.
 */
#include "app/application.hpp"

int main(int argc, char *argv[])
{
    return tesmira::runApplication(argc, argv);
}
