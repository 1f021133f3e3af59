/*
 * Raises the default stack size for new threads beyond what can be mapped, so that creating them
 * fails, and later restores the size read at construction.
 */
#include "threadrefusal.h"

#include <pthread.h>

namespace {
// Beyond the 47-bit address space of a process: never mapped.
constexpr std::size_t HUGE_STACK = std::size_t(1) << 47;

void setDefaultStack(std::size_t size)
{
    pthread_attr_t attr;
    pthread_getattr_default_np(&attr);
    pthread_attr_setstacksize(&attr, size);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
}
} // namespace

ThreadRefusal::ThreadRefusal(bool engaged)
{
    pthread_attr_t attr;
    pthread_getattr_default_np(&attr);
    // Read before engage() changes it, so release() is harmless without engage().
    pthread_attr_getstacksize(&attr, &usual);
    pthread_attr_destroy(&attr);
    if (engaged)
        engage();
}

ThreadRefusal::~ThreadRefusal()
{
    release();
}

void ThreadRefusal::engage()
{
    setDefaultStack(HUGE_STACK);
}

void ThreadRefusal::release()
{
    setDefaultStack(usual);
}
