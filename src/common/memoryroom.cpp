/*
 * Measures how much memory the process may still take under its soft address-space and data-size
 * limits: the limit less what is in use. One path reads named sizes from /proc/self/status; the
 * other, for frequent calls, parses one read of /proc/self/statm and keeps the limits in atomics
 * that threads share. workerCheckpoint() builds on the second path and ends the work with an
 * exception when room runs short. A result of -1 means no limit or nothing readable, so it must be
 * told apart before comparing.
 */
#include "common/memoryroom.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>

namespace {
// The room left under a limit, from the size it limits; -1 without a limit.
qint64 roomUnder(int resource, const char *key)
{
    rlimit r{};
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return -1;
    const qint64 used = MemoryRoom::procKiB("/proc/self/status", key);
    if (used < 0)
        return -1;
    // Use above the limit gives 0, since a negative result would read as "no limit".
    return qMax<qint64>(0, qint64(r.rlim_cur) - used * 1024);
}
} // namespace

qint64 MemoryRoom::procKiB(const char *path, const char *key)
{
    FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    qint64 kib = -1;
    const size_t k = std::strlen(key);
    char line[256];
    // The key carries its colon, and atoll skips the blanks after it: "VmSize:   2048 kB" gives
    // 2048. The first matching line ends the loop.
    while (kib < 0 && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, k) == 0)
            kib = std::atoll(line + k);
    std::fclose(f);
    return kib;
}

qint64 MemoryRoom::underLimits()
{
    const qint64 space = roomUnder(RLIMIT_AS, "VmSize:");
    const qint64 data = roomUnder(RLIMIT_DATA, "VmData:");
    return space < 0 ? data : data < 0 ? space : qMin(space, data);
}

namespace {
// The soft limits as last read (-1: none), and when, on the coarse clock.
std::atomic<qint64> spaceLimit{-1};
std::atomic<qint64> dataLimit{-1};
std::atomic<qint64> limitsReadMs{-1};
constexpr qint64 LIMITS_FRESH_MS = 1000;

qint64 coarseMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 softLimit(int resource)
{
    rlimit r{};
    return getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY ? qint64(r.rlim_cur) : -1;
}

// The room under the given limits (-1: none), by what is mapped now.
qint64 roomBelow(qint64 space, qint64 data)
{
    if (space < 0 && data < 0)
        return -1;
    // Opened once, early in the run, while files can still be opened.
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const qint64 page = ::sysconf(_SC_PAGESIZE);
    char text[128];
    // pread at offset 0 leaves the shared descriptor's position alone, so threads can use it at
    // once and get current figures.
    const ssize_t got = statm < 0 ? -1 : ::pread(statm, text, sizeof text - 1, 0);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    // Pages: mapped, resident, shared, text, library, data and stack.
    qint64 fields[6] = {};
    char *at = text;
    for (qint64 &field : fields)
        field = qint64(std::strtoll(at, &at, 10)) * page;
    qint64 room = -1;
    if (space >= 0)
        room = space - fields[0];
    if (data >= 0 && (room < 0 || data - fields[5] < room))
        room = data - fields[5];
    return qMax<qint64>(0, room);
}
} // namespace

qint64 MemoryRoom::left()
{
    const qint64 space = softLimit(RLIMIT_AS);
    const qint64 data = softLimit(RLIMIT_DATA);
    // Stored one by one without a lock: another thread may briefly pair a new limit with an old
    // one.
    spaceLimit.store(space, std::memory_order_relaxed);
    dataLimit.store(data, std::memory_order_relaxed);
    limitsReadMs.store(coarseMs(), std::memory_order_relaxed);
    return roomBelow(space, data);
}

qint64 MemoryRoom::leftUnderKnownLimits()
{
    const qint64 read = limitsReadMs.load(std::memory_order_relaxed);
    if (read < 0 || coarseMs() - read >= LIMITS_FRESH_MS)
        return left();
    return roomBelow(spaceLimit.load(std::memory_order_relaxed), dataLimit.load(std::memory_order_relaxed));
}

qint64 MemoryRoom::heapFree()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    return qint64(mallinfo2().fordblks);
#else
    return 0;
#endif
}

void MemoryRoom::workerCheckpoint()
{
    thread_local unsigned calls = 0;
    thread_local qint64 due = std::numeric_limits<qint64>::min();
    // Calls 1, 17, 33 and so on of a thread get past this; if call 17 comes within CHECK_MS of the
    // last look, the next chance is call 33.
    if (calls++ % CHECK_CALLS != 0)
        return;
    const qint64 now = steadyMs();
    if (now < due)
        return;
    due = now + CHECK_MS;
    const qint64 room = leftUnderKnownLimits();
    // The allocator is asked last because that walk is dear: with 6 MiB of room and 3 MiB free in
    // the heap, 9 MiB is enough and the work goes on.
    if (room >= 0 && room < WORKER_FLOOR && room + heapFree() < WORKER_FLOOR)
        throw std::bad_alloc();
}
