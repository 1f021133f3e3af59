#include "shell/folderhold.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int openFolder(const QString &folder)
{
    // Through a link too: the hold is on the folder the path leads to, one
    // hold however the path is spelled.
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The first byte of the folder, which every hold locks for reading: a lock
// of the open folder (each run opens it for itself), so that two holds of
// one process stand for two runs as well.
struct flock firstByte(short type)
{
    struct flock byte = {};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_len = 1;
    return byte;
}

// Whether a hold other than the one open at fd (if any) stands in the way
// of an exclusive lock; asked, never taken.
bool heldBesides(int fd)
{
    struct flock probe = firstByte(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}
} // namespace

FolderHold::FolderHold(const QString &folder)
    : path(folder)
    , fd(openFolder(folder))
{
    if (fd < 0)
        return;
    struct flock hold = firstByte(F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &hold) != 0) {
        ::close(fd);
        fd = -1;
        return;
    }
    // Earlier builds hold and look with flock(): a shared one too, for
    // them to see this run.
    ::flock(fd, LOCK_SH | LOCK_NB);
}

FolderHold::~FolderHold()
{
    if (fd >= 0)
        ::close(fd);
}

bool FolderHold::alone() const
{
    return fd >= 0 && !heldBesides(fd);
}

bool FolderHold::heldByARun(const QString &folder)
{
    const int probe = openFolder(folder);
    if (probe < 0)
        return false;
    // An earlier build's hold only refuses an exclusive flock(), which is
    // dropped at once when had.
    const bool held = heldBesides(probe) || (::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK);
    ::close(probe);
    return held;
}
