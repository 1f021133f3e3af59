/*
 * Lowers the soft file size limit and later restores it with the old signal action; the active
 * flag stops a second impose() from saving the lowered limit as the previous one.
 */
#include "filesizelimit.h"

void FileSizeLimit::impose()
{
    if (active)
        return;
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousAction);
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = rlim_t(bytes);
    active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!active)
        sigaction(SIGXFSZ, &previousAction, nullptr);
}

void FileSizeLimit::lift()
{
    if (!active)
        return;
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &previousAction, nullptr);
    active = false;
}
