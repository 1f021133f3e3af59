#ifndef QVN_MEMORYROOM_H
#define QVN_MEMORYROOM_H

#include <QtGlobal>

// The room the process has left under its address-space and data-size limits
// (ulimit -v, -d), read from /proc.
class MemoryRoom
{
public:
    // Below this room the window's thread stops before Qt's code fails
    // (LimitWatch); work on other threads stops at twice as much.
    static constexpr qint64 WINDOW_FLOOR = qint64(4) << 20;
    static constexpr qint64 WORKER_FLOOR = qint64(8) << 20;

    // The least of the two; -1 without either limit.
    static qint64 underLimits();
    // The same from one read of /proc/self/statm through a descriptor kept
    // open, under the limits read afresh, which the calls below then use; -1
    // without either limit or /proc.
    static qint64 left();
    // The same under the limits as last read, cheap enough for every event:
    // without a limit no system call. The limits are read again when a
    // second has passed (another process may change them: prlimit), and by
    // each left(): a change of them in this process shows from the next on.
    static qint64 leftUnderKnownLimits();
    // Memory the allocator holds free for the next allocations: under a
    // limit it serves them as room does, though the limit no longer counts
    // it as room. Walks the allocator's lists: call it only when room runs short.
    static qint64 heapFree();
    // For work on another thread than the window's, where a graph or a row
    // is kept: throws std::bad_alloc, as a failed allocation would, once
    // the room left (with what the allocator holds free) is below
    // WORKER_FLOOR, which leaves the rest to the window. Called for every
    // graph a search evaluates, it looks at the room only on the first call
    // of a thread and then every CHECK_CALLS calls once CHECK_MS have passed
    // (a few microseconds each time under a limit): what a thread keeps
    // meanwhile stays well within the window's share.
    static void workerCheckpoint();
    static constexpr int CHECK_CALLS = 16;
    static constexpr int CHECK_MS = 1;
    // The kibibytes after `key` in a /proc file of "Key:  value kB" lines; -1
    // when the file or the key is missing.
    static qint64 procKiB(const char *path, const char *key);
};

#endif
