#include "common/memoryroom.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
