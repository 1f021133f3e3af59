#include "common/exitstops.h"

#include <QString>

#include <atomic>

namespace {
// Plain pointers and flags: nothing here is destroyed at exit. The stops and
// the display's keeper are the window's thread's alone; the messages of
// every thread come through onMessage, and exit() may come on any.
ExitStops::Stop *newest = nullptr;
// The thread the stops are held on: the window's.
std::atomic<std::thread::id> windowThread;

std::function<void()> keeper;
std::atomic<QtMessageHandler> previous{nullptr};
bool watching = false;
bool displayLost = false;

bool onWindowThread()
{
    return std::this_thread::get_id() == windowThread.load();
}

// Destroyed when the window's thread calls exit(), before any object of
// static storage and any exit handler: the stops held then run while every
// global of Qt is still there, whenever it was made. Made once, with the
// first stop.
struct ExitGuard {
    ExitGuard() = default;
    ~ExitGuard() { ExitStops::runAll(); }
    Q_DISABLE_COPY(ExitGuard)
};

void guardExit()
{
    thread_local ExitGuard guard;
    (void)guard;
}

// Both of the X platform's ends say so first, then call exit(1).
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (const QtMessageHandler before = previous.load())
        before(type, context, message);
    if (!onWindowThread() || type != QtWarningMsg || displayLost || !keeper
        || !message.startsWith(QLatin1String("The X11 connection broke")))
        return;
    displayLost = true;
    keeper();
    ExitStops::runAll();
}
} // namespace

ExitStops::Stop::Stop(std::function<void()> stop)
    : stop(std::move(stop))
{
    windowThread.store(std::this_thread::get_id());
    older = newest;
    if (older)
        older->newer = this;
    newest = this;
    guardExit();
}

ExitStops::Stop::~Stop()
{
    if (newer)
        newer->older = older;
    else if (newest == this)
        newest = older;
    if (older)
        older->newer = newer;
}

void ExitStops::watchDisplay(std::function<void()> keep)
{
    windowThread.store(std::this_thread::get_id());
    keeper = std::move(keep);
    if (!watching) {
        previous.store(qInstallMessageHandler(onMessage));
        watching = true;
    }
}

void ExitStops::runAll()
{
    if (!onWindowThread() || !newest)
        return;
    while (Stop *stop = newest) {
        // Taken off first: a stop may end its holder, and with it the Stop.
        newest = stop->older;
        if (newest)
            newest->newer = nullptr;
        stop->older = nullptr;
        const std::function<void()> run = std::move(stop->stop);
        stop->stop = nullptr;
        if (run)
            run();
    }
}
