#include "analysis/memorybudget.h"

#include "common/allocationfault.h"
#include "common/memoryroom.h"

#include <QString>

#include <sys/resource.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<qint64> cap{-1};
// Set once fitAllocator() has every thread allocate from the one arena.
std::atomic<bool> oneArena{false};

// What the allocator takes for a request of `bytes`: a word of its own, in
// steps of 16, at least 32.
qint64 block(qint64 bytes)
{
    return qMax<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// Qt's strings and vectors keep a 24-byte header before their items.
qint64 text(qint64 chars)
{
    return block(24 + 2 * (chars + 1));
}

// A list entry: a pointer, twice.
constexpr qint64 ENTRY = 2 * 8;

// A table row: its values, and its entries in the rows, the graph numbers (an
// int each, in the table and the row list) and the graph6 strings.
qint64 row(qint64 columns)
{
    return block(24 + 8 * columns) + ENTRY + 2 * 4 + 2 * 4 + ENTRY;
}
} // namespace

qint64 MemoryBudget::available()
{
    qint64 room = -1;
    auto least = [&room](qint64 v) {
        if (v >= 0 && (room < 0 || v < room))
            room = v;
    };
    const qint64 free = MemoryRoom::procKiB("/proc/meminfo", "MemAvailable:");
    least(free < 0 ? -1 : free * 1024);
    least(roomUnderLimits());
    least(cap.load());
    return room;
}

qint64 MemoryBudget::roomUnderLimits()
{
    return MemoryRoom::underLimits();
}

qint64 MemoryBudget::graphCost(int order, int graphColumns, int vertexColumns)
{
    const qint64 n = qMax(0, order);
    const qint64 triangle = n * (n - 1) / 2;
    // "n " and the lower triangle; the loader's list, its batch and the two
    // stacks each hold an entry for it.
    const qint64 graphString = text(QString::number(n).size() + 1 + triangle) + 4 * ENTRY;
    const qint64 graph6 = text(1 + (triangle + 5) / 6);
    return graphString + graph6 + row(graphColumns) + graph6 + n * row(vertexColumns);
}

qint64 MemoryBudget::rowsCost(qint64 rows, int columns)
{
    return rows * row(columns);
}

qint64 MemoryBudget::threadCost()
{
    const qint64 bookkeeping = 256 * 1024; // the stack pages a thread touches, its guard and its own data
    rlimit as{};
    if (getrlimit(RLIMIT_AS, &as) != 0 || as.rlim_cur == RLIM_INFINITY)
        return bookkeeping;
    rlimit stack{};
    const qint64 stackBytes = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                                  ? qint64(stack.rlim_cur)
                                  : qint64(32) << 20; // glibc's stack without a limit
    // Unless all share one arena, glibc gives a thread its own heap,
    // reserving 64 MiB of address space.
    return stackBytes + bookkeeping + (oneArena.load() ? 0 : qint64(64) << 20);
}

// Each arena glibc gives a thread reserves 64 MiB of address space, and what
// is freed in one arena serves no other: under ulimit -v a rebuild whose
// threads took other arenas than the load's ran out beside the memory the
// table had just freed. One arena, and large blocks always mapped apart (the
// threshold otherwise rises past the size of a table's lists once one is
// freed, and their room stays in the heap), let an Update fit where its load
// did; the rebuilds then run a quarter to a half slower.
void MemoryBudget::fitAllocator()
{
#ifdef __GLIBC__
    rlimit as{};
    rlimit data{};
    const bool limited = (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
                         || (getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY);
    if (limited) {
        mallopt(M_ARENA_MAX, 1);
        oneArena.store(true);
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    }
#endif
}

void MemoryBudget::setCap(qint64 bytes)
{
    cap.store(bytes < 0 ? -1 : bytes);
}

void MemoryBudget::failAt(int n)
{
    AllocationFault::failAt(n);
}

void MemoryBudget::checkpoint()
{
    AllocationFault::checkpoint();
}
