/*
 * Takes an exclusive flock on the data folder by trying again and again without blocking; the open
 * descriptor is the lock, so fd is -1 whenever it was not had.
 */
#include "shell/sessionlock.h"

#include "common/boundedwait.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr int stepMs = 10;
// A wait shorter than this goes unseen.
constexpr int momentMs = 200;
} // namespace

SessionLock::SessionLock(const QString &dataFolder, int waitMs, const std::function<void()> &waiting)
{
    const QByteArray path = QFile::encodeName(dataFolder);
    fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const BoundedWait wait(waitMs);
    bool told = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        // Another holder or a signal means a new try; any other error ends the wait with busy()
        // false.
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        // Asked after a try, so a wait of 0 still tries once.
        if (wait.over()) {
            takenElsewhere = true;
            break;
        }
        if (!told && wait.elapsed() >= momentMs && waiting) {
            told = true;
            waiting();
        }
        wait.pause(stepMs);
    }
    ::close(fd);
    fd = -1;
}

SessionLock::~SessionLock()
{
    if (fd >= 0)
        ::close(fd);
}
