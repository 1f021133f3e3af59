/*
 * Counts checkpoint() calls down to a thrown std::bad_alloc, through one countdown shared by all
 * threads and another held per thread.
 */
#include "common/allocationfault.h"

#include <QtGlobal>

#include <atomic>
#include <new>

namespace {
std::atomic<int> countdown{0};
// Threads armed on their own; until one is, a checkpoint reads only the two
// shared counts.
std::atomic<int> threadsArmed{0};
thread_local int ownCountdown = 0;

void setOwn(int n)
{
    // The old arming is taken out first, so a thread armed twice counts once.
    if (ownCountdown > 0)
        threadsArmed.fetch_sub(1);
    ownCountdown = n;
    if (ownCountdown > 0)
        threadsArmed.fetch_add(1);
}
} // namespace

void AllocationFault::failAt(int n)
{
    countdown.store(qMax(0, n));
}

void AllocationFault::failHereAt(int n)
{
    setOwn(qMax(0, n));
}

void AllocationFault::checkpoint()
{
    // fetch_sub returns the value before it, so racing threads may push the count below zero, yet
    // just one sees 1 and throws.
    if (Q_UNLIKELY(countdown.load(std::memory_order_relaxed) > 0) && countdown.fetch_sub(1) == 1)
        throw std::bad_alloc();
    if (Q_UNLIKELY(threadsArmed.load(std::memory_order_relaxed) > 0) && ownCountdown > 0 && --ownCountdown == 0) {
        threadsArmed.fetch_sub(1);
        throw std::bad_alloc();
    }
}
