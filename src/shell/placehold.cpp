#include "shell/placehold.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

PlaceHold::PlaceHold(const QString &dataFolder)
{
    const QByteArray path = QFile::encodeName(dataFolder + QStringLiteral("/.qvnplace"));
    // Never through a link: the lock is the program's own file. Not handed
    // to a child process, which could outlive the run and keep the place.
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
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
