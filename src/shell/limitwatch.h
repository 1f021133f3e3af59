#ifndef QVN_LIMITWATCH_H
#define QVN_LIMITWATCH_H

#include <QString>

#include <functional>

// What the limits of a shared machine (ulimit -u, -v, -d, -s, -n) do to a run.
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
    // constructor starts Qt's first thread. Under a memory limit or a limit
    // on open files that leaves less than the start needs, the run ends here
    // with a message.
    static void begin();
    // The window is on screen: a thread that cannot be made is now the
    // business of whoever starts it.
    static void startEnded();
    static bool startUnderWay();

    // An allocation failed (std::bad_alloc) and nothing caught it: says so on
    // standard error, and the run ends with status 1. After the start, on
    // the GUI thread once the failing code has been left (`canGoOn`), the
    // keeper keeps the session first, and a box says so unless the failure
    // came out of a painting (`mayShowBox` false: Qt's painting may be left
    // half done); on another thread, the GUI thread is asked to keep it while
    // this one waits. The message then says when the session was kept, or
    // that it could not be. Without a keeper the call returns on the GUI
    // thread after its box when `canGoOn`, for the caller to end the run.
    // Otherwise, or the second time, the run ends at once.
    static void outOfMemory(bool canGoOn, bool mayShowBox = true);

    // Under a memory limit, whether the room left (beside the reserve
    // MemoryReserve holds, with what the allocator holds free) is too small
    // for Qt's own code, which does not check every allocation and would
    // crash. Reads the limits afresh (MemoryRoom::left).
    static bool roomRunsOut();
    // The same, once whatever can free room has been asked to (the relief,
    // on the window's thread after the start): the window's thread then
    // treats it as memory run out. For every event: under the limits as last
    // read (MemoryRoom::leftUnderKnownLimits).
    static bool roomStaysShort();
    // Frees room on the GUI thread when it runs short: true when it could
    // (a search that ran was halted and has ended); it says so itself.
    static void setRelief(std::function<bool()> free);
    static QString reliefText();

    // Keeps the session as a quit does, on the GUI thread, when memory that
    // ran out ends the run.
    static void setKeeper(std::function<void()> keep);
    // True once the keeper has kept the session for the end of the run: the
    // box that says when is open, and nothing may save again.
    static bool sessionKeptForEnd();
    // How long a failed thread waits for the keeper before the run ends
    // without it (30 s; shorter in tests).
    static void setKeeperWait(int ms);

    // The files the start needs free under the limit on open files (ulimit
    // -n): those of the window and those kept for its saves and dialogs.
    static int filesNeeded();

    // The messages, with the limits in force.
    static QString threadRefusal(const QString &why);
    static QString roomRefusal(qint64 room);
    static QString fileRefusal(int files);
    static QString memoryText(bool duringStart);
    // The message of a failure on another thread: before the keeper runs,
    // then once it kept the session at `time` ("hh:mm:ss"), or with an empty
    // time when it could not.
    static QString threadMemoryText();
    static QString keptText(const QString &time);
};

#endif
