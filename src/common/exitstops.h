#ifndef QVN_EXITSTOPS_H
#define QVN_EXITSTOPS_H

#include <QtGlobal>

#include <functional>
#include <thread>

// exit() ends the process without the event loop's end: Qt's X platform
// calls it on the window's thread once the display's connection breaks (the
// X server gone, an ssh link with X forwarding dropped, the window killed),
// and so may any library. Its handlers take Qt's globals down while a worker
// may still be inside Qt (a print's layout), and the temporaries of the
// writes under way stay. So what works beside the window across turns of
// its event loop (a print, a table's save) holds a Stop while it runs: an
// exit() on the window's thread stops it first, before any global of Qt or
// exit handler goes (with the thread's own objects, which C++ ends first).
// Qt says that the connection broke before it exits, while Qt is whole: the
// keeper watchDisplay sets then keeps the session and ends every worker, as
// any other end of the run does.
class ExitStops
{
public:
    // Held on the window's thread: `stop` runs once at exit() while it
    // lives, newest first; it joins what it stops and drops its temporary.
    class Stop
    {
    public:
        explicit Stop(std::function<void()> stop);
        ~Stop();
        Q_DISABLE_COPY(Stop)

    private:
        friend class ExitStops;
        std::function<void()> stop;
        Stop *older = nullptr;
        Stop *newer = nullptr;
    };

    // Hears Qt say that the display's connection broke, just before it
    // calls exit(): `keep` then runs on the window's thread, once, then
    // every Stop still held. Empty: heard no more (before what `keep` uses
    // goes).
    static void watchDisplay(std::function<void()> keep);

    // Runs every Stop held, newest first, each once: on the window's
    // thread only.
    static void runAll();
};

#endif
