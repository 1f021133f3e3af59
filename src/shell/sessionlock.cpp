#include "shell/sessionlock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace {
// Far longer than any save or restore; a holder stopped in the middle of
// one (a debugger, SIGSTOP) does not hold the others for good.
constexpr int waitMs = 10000;
constexpr int stepMs = 10;
} // namespace

SessionLock::SessionLock(const QString &dataFolder)
{
    const QByteArray path = QFile::encodeName(dataFolder);
    fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (int waited = 0; waited < waitMs; waited += stepMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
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
