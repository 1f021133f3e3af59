#ifndef QVN_BENCH_ALLOCCOUNTER_H
#define QVN_BENCH_ALLOCCOUNTER_H

// Counts every heap allocation of the program. Include from exactly one source
// file of a benchmark program: it replaces the global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

static std::atomic<long> allocations{0};

void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

#endif
