#ifndef QVN_MEMORYROOM_H
#define QVN_MEMORYROOM_H

#include <QtGlobal>

// The room the process has left under its address-space and data-size limits
// (ulimit -v, -d), read from /proc.
class MemoryRoom
{
public:
    // The least of the two; -1 without either limit.
    static qint64 underLimits();
    // The kibibytes after `key` in a /proc file of "Key:  value kB" lines; -1
    // when the file or the key is missing.
    static qint64 procKiB(const char *path, const char *key);
};

#endif
