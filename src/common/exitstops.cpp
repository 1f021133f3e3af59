#include "common/exitstops.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdlib>

namespace {
// Plain pointers and flags: nothing here is destroyed at exit.
ExitStops::Stop *newest = nullptr;
// The thread the stops are held on: the window's.
std::thread::id windowThread;

std::function<void()> keeper;
QtMessageHandler previous = nullptr;
bool watching = false;
bool displayLost = false;

void atExit()
{
    ExitStops::runAll();
}

// Both of the X platform's ends say so first, then call exit(1).
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previous)
        previous(type, context, message);
    if (type != QtWarningMsg || displayLost || !keeper || !message.startsWith(QLatin1String("The X11 connection broke"))
        || std::this_thread::get_id() != windowThread)
        return;
    displayLost = true;
    keeper();
    ExitStops::runAll();
}
} // namespace

ExitStops::Stop::Stop(std::function<void()> stop)
    : stop(std::move(stop))
{
    windowThread = std::this_thread::get_id();
    older = newest;
    if (older)
        older->newer = this;
    newest = this;
    // Registered anew with each stop (a few bytes each): exit handlers run
    // newest first, so Qt's globals made before it, its logging's among
    // them, which the worker may still use, go only after it has run.
    QLoggingCategory::defaultCategory();
    std::atexit(atExit);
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
    windowThread = std::this_thread::get_id();
    keeper = std::move(keep);
    if (!watching) {
        previous = qInstallMessageHandler(onMessage);
        watching = true;
    }
}

void ExitStops::runAll()
{
    if (!newest || std::this_thread::get_id() != windowThread)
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
