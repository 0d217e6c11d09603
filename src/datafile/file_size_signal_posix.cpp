#include "datafile/file_size_signal.hpp"

#include <csignal>

namespace tesmira {

namespace {

// Caught rather than ignored: an ignored signal would stay ignored in any program started from
// this one, a caught one goes back to its default there.
void fileSizeLimitReached(int /*signal*/) { }

} // namespace

void keepFileSizeLimitFromKilling() noexcept
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0
        || current.sa_handler != SIG_DFL)
        return;
    struct sigaction caught = {};
    caught.sa_handler = fileSizeLimitReached;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &caught, nullptr);
}

} // namespace tesmira
