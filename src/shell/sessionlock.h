#ifndef QVN_SESSIONLOCK_H
#define QVN_SESSIONLOCK_H

#include <QString>

#include <functional>

// Held by a run while it reads the stored copies of the session and writes
// its own over them, so that two runs open at once never read a copy the
// other is halfway through writing, nor keep aside or write over what the
// other has just saved. A lock the system keeps on the per-user data folder
// itself and drops when the run ends, however it ends. A lock held longer
// than a save takes is not waited for: the run goes on without it.
class SessionLock
{
public:
    // Far longer than any save or restore; a holder stopped in the middle of
    // one (a debugger, SIGSTOP) does not hold the others for good.
    static constexpr int longestWaitMs = 10000;

    // Waits up to waitMs for the lock, counted in time passed (BoundedWait);
    // `waiting` is called once when the wait passes a moment (for the window
    // to show it).
    explicit SessionLock(const QString &dataFolder, int waitMs = longestWaitMs,
                         const std::function<void()> &waiting = std::function<void()>());
    ~SessionLock();
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

    bool held() const { return fd >= 0; }
    // Not had because another holder kept it for the whole wait (rather
    // than because the folder could not be opened).
    bool busy() const { return takenElsewhere; }

private:
    int fd = -1;
    bool takenElsewhere = false;
};

#endif
