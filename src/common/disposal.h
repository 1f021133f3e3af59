#ifndef QVN_DISPOSAL_H
#define QVN_DISPOSAL_H

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

// Containers handed to disposeElsewhere() and not yet freed.
inline std::atomic<int> &disposalsUnderWay()
{
    static std::atomic<int> count{0};
    return count;
}

// Frees a container on a thread of its own: millions of entries, each freed
// or dereferenced in turn, keep a thread busy for a second or more, which the
// window's thread cannot spare. Small ones are freed here, and so is one
// when no thread can be made (a memory limit): a pool task whose thread
// could not start would stay queued, and the pool's wait when the program
// ends would never return.
template <typename Container>
void disposeElsewhere(Container value)
{
    if (value.size() < 100000)
        return;
    ++disposalsUnderWay();
    try {
        std::thread([held = std::move(value)]() mutable {
            held = Container();
            --disposalsUnderWay();
        }).detach();
    } catch (const std::system_error &) {
        --disposalsUnderWay();
    }
}

#endif
