#ifndef QVN_BENCH_PROCESSFIGURES_H
#define QVN_BENCH_PROCESSFIGURES_H

// What the benchmark process itself uses: CPU time and memory.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

// Process CPU seconds: on a shared machine wall time also counts the waits
// for a core, so both are printed.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the calling thread alone: what the window's thread spends.
inline double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Resident bytes as the system sees them now.
inline double residentBytesNow()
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
    return residentBytesNow();
}

#endif
