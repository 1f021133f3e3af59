#ifndef QVN_BENCH_LOOPSTALL_H
#define QVN_BENCH_LOOPSTALL_H

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until done() holds, tested at every tick of a 1 ms
// timer; gives the longest gap between two ticks meanwhile, in milliseconds:
// how long the window would not have answered.
inline double longestStallUntil(const std::function<bool()> &done)
{
    if (done())
        return 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double longest = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, (now - last) / 1e6);
        last = now;
        if (done())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return longest;
}

#endif
