#include "shell/sessionlock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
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
    for (int waited = 0; waited <= waitMs; waited += stepMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (waited + stepMs > waitMs) {
            takenElsewhere = true;
            break;
        }
        if (waited == momentMs && waiting)
            waiting();
        const timespec step{0, stepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    ::close(fd);
    fd = -1;
}

SessionLock::~SessionLock()
{
    if (fd >= 0)
        ::close(fd);
}
