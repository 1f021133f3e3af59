/*
 * Parks a layout's thread in the gate callback until the layout is halted or the time limit
 * passes, while reached() runs the test's event loop until the callback has released the
 * semaphore.
 */
#include "layoutgate.h"

#include "common/textlayout.h"
#include "hanglimit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

LayoutGate::LayoutGate(qint64 at)
{
    // The callback holds its own share of the state, not `this`, so it never touches the gate
    // object.
    const std::shared_ptr<State> s = state;
    TextLayout::setGate([s, at](qint64 asked, const std::atomic<bool> &halt) {
        if (s->passed.load()) {
            ++s->after;
            return;
        }
        if (asked < at)
            return;
        s->passed = true;
        s->arrived.release();
        QDeadlineTimer hang(HangLimit::ms);
        while (!halt.load() && !hang.hasExpired())
            QThread::msleep(1);
        s->halted = halt.load();
    });
}

LayoutGate::~LayoutGate()
{
    TextLayout::setGate(nullptr);
}

bool LayoutGate::reached()
{
    // The print copies its text, and starts its layout, in the event loop.
    QDeadlineTimer hang(HangLimit::ms);
    while (!state->arrived.tryAcquire(1, 10)) {
        if (hang.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}
