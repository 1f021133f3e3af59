/*
 * Reads the process's VmSize line from Linux's /proc; where that file cannot be opened, the result
 * is -1.
 */
#include "addressspace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

qint64 AddressSpace::mapped()
{
    qint64 kib = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmSize:", 7) == 0)
                kib = std::atoll(line + 7);
        std::fclose(f);
    }
    // VmSize is given in kB: 2048 becomes 2097152 bytes.
    return kib < 0 ? -1 : kib * 1024;
}
