#include "shell/folderhold.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int openFolder(const QString &folder)
{
    // Never through a link: the hold is on the folder the run made.
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}
} // namespace

FolderHold::FolderHold(const QString &folder)
    : fd(openFolder(folder))
{
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fd = -1;
    }
}

FolderHold::~FolderHold()
{
    if (fd >= 0)
        ::close(fd);
}

bool FolderHold::heldByARun(const QString &folder)
{
    const int probe = openFolder(folder);
    if (probe < 0)
        return false;
    const bool held = ::flock(probe, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(probe);
    return held;
}
