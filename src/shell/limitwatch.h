#ifndef QVN_LIMITWATCH_H
#define QVN_LIMITWATCH_H

#include <QString>

// What the limits of a shared machine (ulimit -u, -v, -d, -s) do to a run.
// During the start, from main()'s first line until the window is on screen,
// Qt starts threads of its own (the X connection's reader, the D-Bus link of
// accessibility and of the network object) and waits for them: one that
// cannot be made would hold the start for ever. An allocation that fails
// where nothing catches it would abort the run. Both end the run with a
// message instead; during the start nothing is written, so the stored
// session stays as it was.
class LimitWatch
{
public:
    // Called first in main(), before the application object, whose
    // constructor starts Qt's first thread. Under a memory limit that leaves
    // less than the start needs, the run ends here with a message.
    static void begin();
    // The window is on screen: a thread that cannot be made is now the
    // business of whoever starts it.
    static void startEnded();
    static bool startUnderWay();

    // An allocation failed (std::bad_alloc) and nothing caught it: says so on
    // standard error and, where `canGoOn` (the failing code has been left),
    // in a box. Returns only after the start, on the GUI thread and when
    // `canGoOn`, for the caller to end the run keeping the session; otherwise,
    // or the second time, the run ends here with status 1.
    static void outOfMemory(bool canGoOn);

    // The messages, with the limits in force.
    static QString threadRefusal(const QString &why);
    static QString roomRefusal(qint64 room);
    static QString memoryText(bool duringStart);
};

#endif
