#include "common/threadniceness.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

int ThreadNiceness::forWorker(int process, int window, int own)
{
    return qMax(qMax(own, window), qMin(LOWEST, process + STEPS));
}

#ifdef Q_OS_LINUX
namespace {
// -1 is a niceness too: errno alone tells a failure.
int nicenessOf(id_t id, int fallback)
{
    errno = 0;
    const int n = getpriority(PRIO_PROCESS, id);
    return errno == 0 ? n : fallback;
}
} // namespace

int ThreadNiceness::current()
{
    return nicenessOf(id_t(syscall(SYS_gettid)), 0);
}

// The process's niceness is its first thread's, the one a user's nice or
// renice set.
bool ThreadNiceness::lowerWorker(int window)
{
    const id_t self = id_t(syscall(SYS_gettid));
    const int own = nicenessOf(self, window);
    const int wanted = forWorker(nicenessOf(id_t(getpid()), window), window, own);
    return wanted == own || setpriority(PRIO_PROCESS, self, wanted) == 0;
}
#else
int ThreadNiceness::current()
{
    return 0;
}

bool ThreadNiceness::lowerWorker(int)
{
    return true;
}
#endif
