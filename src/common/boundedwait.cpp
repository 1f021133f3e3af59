/*
 * Reads time and sleeps through two replaceable function pointers, loaded anew on each call, so
 * setClock() also reaches waits already begun.
 */
#include "common/boundedwait.h"

#include <atomic>
#include <time.h>

namespace {
qint64 systemNow()
{
    timespec at{};
    ::clock_gettime(CLOCK_MONOTONIC, &at);
    return qint64(at.tv_sec) * 1000 + at.tv_nsec / 1000000;
}

void systemPause(int ms)
{
    const timespec step{ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&step, nullptr);
}

std::atomic<BoundedWait::Clock> clockNow{&systemNow};
std::atomic<BoundedWait::Pause> clockPause{&systemPause};
} // namespace

BoundedWait::BoundedWait(int ms)
    : start(now())
    , bound(qMax(ms, 0))
{
}

void BoundedWait::pause(int stepMs) const
{
    // The last pause shrinks to fit: with a bound of 25 ms and steps of 10, at 20 ms elapsed it
    // asks for 5.
    const qint64 left = bound - elapsed();
    if (left > 0)
        clockPause.load()(int(qMin<qint64>(stepMs, left)));
}

qint64 BoundedWait::now()
{
    return clockNow.load()();
}

void BoundedWait::setClock(Clock clock, Pause pause)
{
    clockNow.store(clock ? clock : &systemNow);
    clockPause.store(pause ? pause : &systemPause);
}
