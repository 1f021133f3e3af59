#include "common/threadstart.h"

#include "common/memoryroom.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace {
enum class Cause { None, Processes, Memory };

// Under a memory limit a thread is made only when its stack leaves this much
// room: the window's thread, which draws, answers and keeps the session,
// would otherwise be the one to run out, inside code of Qt's that cannot
// recover.
constexpr qint64 HEADROOM = qint64(16) << 20;

thread_local Cause lastCause = Cause::None;

// The stack a thread of `thread` would ask for.
size_t stackSize(const QThread *thread)
{
    if (thread->stackSize() > 0)
        return thread->stackSize();
    size_t size = 8u << 20;
#if defined(__GLIBC__)
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
#endif
    return size;
}

// The two causes give the same error: if a block the size of the stack can
// be mapped now, the limit on processes and threads refused the thread.
Cause causeFor(const QThread *thread)
{
#ifdef Q_OS_UNIX
    const size_t size = stackSize(thread);
    void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (block == MAP_FAILED)
        return Cause::Memory;
    munmap(block, size);
#else
    Q_UNUSED(thread)
#endif
    return Cause::Processes;
}
} // namespace

bool ThreadStart::start(QThread *thread, QThread::Priority priority)
{
    const qint64 room = MemoryRoom::underLimits();
    if (room >= 0 && room < qint64(stackSize(thread)) + HEADROOM) {
        lastCause = Cause::Memory;
        return false;
    }
    thread->start(priority);
    if (thread->isRunning() || thread->isFinished())
        return true;
    lastCause = causeFor(thread);
    return false;
}

QString ThreadStart::failure()
{
    return lastCause == Cause::Memory
               ? QCoreApplication::translate("ThreadStart", "a thread could not be made: not enough memory for its stack")
               : QCoreApplication::translate("ThreadStart", "a thread could not be made: too many processes or threads "
                                                            "for this user (ulimit -u)");
}
