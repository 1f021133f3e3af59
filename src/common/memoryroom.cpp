#include "common/memoryroom.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

qint64 MemoryRoom::left()
{
    rlimit space{};
    rlimit data{};
    const bool spaceLimited = getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
    const bool dataLimited = getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
    if (!spaceLimited && !dataLimited)
        return -1;
    // Opened once, early in the run, while files can still be opened.
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const qint64 page = ::sysconf(_SC_PAGESIZE);
    char text[128];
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
    if (spaceLimited)
        room = qint64(space.rlim_cur) - fields[0];
    if (dataLimited && (room < 0 || qint64(data.rlim_cur) - fields[5] < room))
        room = qint64(data.rlim_cur) - fields[5];
    return qMax<qint64>(0, room);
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
    const qint64 room = left();
    if (room >= 0 && room < WORKER_FLOOR && room + heapFree() < WORKER_FLOOR)
        throw std::bad_alloc();
}
