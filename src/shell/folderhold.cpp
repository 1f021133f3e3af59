#include "shell/folderhold.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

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
    // Exclusive only while asked, shared again at once; a conversion refused
    // drops the lock, which is taken again as at the start (another run's
    // own look may hold it exclusively for an instant).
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
    const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(probe);
    return held;
}
