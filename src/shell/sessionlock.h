#ifndef QVN_SESSIONLOCK_H
#define QVN_SESSIONLOCK_H

#include <QString>

// Held by a run while it reads the stored copies of the session and writes
// its own over them, so that two runs open at once never read a copy the
// other is halfway through writing, nor keep aside or write over what the
// other has just saved. A lock the system keeps on the per-user data folder
// itself and drops when the run ends, however it ends. A lock held longer
// than a save takes is not waited for: the run goes on without it.
class SessionLock
{
public:
    explicit SessionLock(const QString &dataFolder);
    ~SessionLock();
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

#endif
