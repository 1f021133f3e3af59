#ifndef QVN_HANDOFFSCOPE_H
#define QVN_HANDOFFSCOPE_H

#include <QString>

// A worker's queued signal reaches the GUI thread through Qt's posted-event
// queue, whose locks ThreadSanitizer cannot see in a Qt not built for it: the
// event, the argument block and the string data the worker wrote would be
// taken for races with the GUI thread reading and freeing them. Inside the
// scope, on a thread other than the GUI thread, the checker ignores the
// thread's memory accesses (its synchronisation still counts): the worker
// makes detached copies of what it sends, emits and drops its own references
// there, so the GUI thread receives memory no other thread was seen to touch.
// A receiver connected directly to a signal emitted in the scope runs ignored
// too: only queued receivers belong there. Without ThreadSanitizer the scope
// does nothing.
class HandOffScope
{
public:
    HandOffScope();
    ~HandOffScope();

    // A copy that shares no data with s.
    static QString detached(const QString &s);

private:
    Q_DISABLE_COPY(HandOffScope)

    [[maybe_unused]] bool active = false;
};

#endif
