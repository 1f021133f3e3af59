#include "common/filelimitsignal.h"

#include <csignal>

namespace {
// The write that raised it returns EFBIG; nothing else to do.
void onFileLimit(int) {}
} // namespace

void FileLimitSignal::install()
{
    struct sigaction action = {};
    action.sa_handler = onFileLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}
