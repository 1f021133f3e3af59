#include "common/allocationfault.h"

#include <QtGlobal>

#include <atomic>
#include <new>

namespace {
std::atomic<int> countdown{0};
} // namespace

void AllocationFault::failAt(int n)
{
    countdown.store(qMax(0, n));
}

void AllocationFault::checkpoint()
{
    if (Q_UNLIKELY(countdown.load(std::memory_order_relaxed) > 0) && countdown.fetch_sub(1) == 1)
        throw std::bad_alloc();
}
