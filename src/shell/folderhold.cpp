#include "shell/folderhold.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int openFolder(const QString &folder)
{
    // Never through a link: the hold is on the folder itself.
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Taken by every run around each exclusive lock on a folder it holds or
// looks at: Linux drops a shared lock whose conversion to an exclusive one
// is refused, until it is taken back, and in between another run's
// conversion would be granted, or its look find no run there. A lock on the
// first byte of the run mark (".qvnrun" of the per-user data folder, which
// every run holds open with flock(), a lock of another kind that this one
// leaves alone); without the mark no run holds anything to guard.
class Gate
{
public:
    Gate()
    {
        const QString mark = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             + QStringLiteral("/.qvnrun");
        fd = ::open(QFile::encodeName(mark).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct flock byte = {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_len = 1;
        // Held for an instant by each run: waited for a little while, never
        // unbounded. A run stopped holding it (a debugger, SIGSTOP) costs the
        // others one such wait a second, not one at every look.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const int waitMs = now < stuckUntil.load() ? 0 : gateWaitMs;
        QElapsedTimer waited;
        waited.start();
        while (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &byte) != 0) {
            if ((errno != EAGAIN && errno != EACCES) || waited.elapsed() >= waitMs) {
                if (errno == EAGAIN || errno == EACCES)
                    stuckUntil.store(now + 1000);
                ::close(fd);
                fd = -1;
                return;
            }
            QThread::usleep(200);
        }
    }
    ~Gate()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Gate(const Gate &) = delete;
    Gate &operator=(const Gate &) = delete;

private:
    static constexpr int gateWaitMs = 100;
    // Until when the gate is tried without a wait: it was not had in time.
    static std::atomic<qint64> stuckUntil;
    int fd = -1;
};

std::atomic<qint64> Gate::stuckUntil{0};
} // namespace

FolderHold::FolderHold(const QString &folder)
    : fd(openFolder(folder))
{
    if (fd >= 0)
        share();
}

void FolderHold::share()
{
    // Taken exclusively only for an instant (a start's look, a run's own
    // check): tried again a little while, never waited for unbounded.
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || waited.elapsed() >= 100) {
            ::close(fd);
            fd = -1;
            return;
        }
        QThread::msleep(1);
    }
}

FolderHold::~FolderHold()
{
    if (fd >= 0)
        ::close(fd);
}

bool FolderHold::alone()
{
    if (fd < 0)
        return false;
    const Gate gate;
    // Exclusive only while asked, shared again at once; a conversion refused
    // drops the lock until share() takes it back, and the gate keeps every
    // other run's look and conversion out until then.
    const bool only = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (only)
        ::flock(fd, LOCK_SH | LOCK_NB);
    else
        share();
    return only && fd >= 0;
}

bool FolderHold::heldByARun(const QString &folder)
{
    const int probe = openFolder(folder);
    if (probe < 0)
        return false;
    const Gate gate;
    const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(probe);
    return held;
}
