#ifndef QVN_BENCH_RESIDENTMEMORY_H
#define QVN_BENCH_RESIDENTMEMORY_H

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

// Resident bytes of this process as the system counts them now.
inline double residentNow()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Resident bytes after handing freed heap back, so that differences between
// two readings count what stays alive.
inline double residentBytes()
{
    malloc_trim(0);
    return residentNow();
}

#endif
