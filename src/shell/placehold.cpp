#include "shell/placehold.h"

#include "common/fileowner.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

PlaceHold::PlaceHold(const QString &dataFolder)
{
    const QByteArray path = QFile::encodeName(dataFolder + QStringLiteral("/.qvnplace"));
    // Never through a link: the lock is the program's own file. Not handed
    // to a child process, which could outlive the run and keep the place.
    // One made here goes to whom the folder belongs.
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0)
        FileOwner::giveToFolder(fd, dataFolder);
    else if (errno == EEXIST)
        fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat mark = {};
    if (fd >= 0
        && (::fstat(fd, &mark) != 0 || !S_ISREG(mark.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0)) {
        ::close(fd);
        fd = -1;
    }
}

PlaceHold::~PlaceHold()
{
    if (fd >= 0)
        ::close(fd);
}
