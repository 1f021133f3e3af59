#include "shell/placehold.h"

#include "common/fileowner.h"
#include "common/writefailure.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

PlaceHold::PlaceHold(const QString &dataFolder)
    : path(QFile::encodeName(dataFolder + QStringLiteral("/.qvnplace")))
{
    const QString name = QStringLiteral(".qvnplace");
    QString why;
    fd = FileOwner::openOwnFile(dataFolder, name, &why);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock another process holds is another run's.
        if (errno == EWOULDBLOCK)
            elsewhere = true;
        else
            why = WriteFailure::reason(errno);
        ::close(fd);
        fd = -1;
    }
    if (fd < 0 && !elsewhere)
        faultText = dataFolder + QLatin1Char('/') + name + QStringLiteral(" (") + why + QLatin1Char(')');
}

bool PlaceHold::held() const
{
    if (fd < 0)
        return false;
    // The file locked must still be the one of that name: one removed or
    // replaced leaves a lock no later run sees.
    struct stat locked = {};
    struct stat named = {};
    return ::fstat(fd, &locked) == 0 && ::lstat(path.constData(), &named) == 0 && locked.st_dev == named.st_dev
           && locked.st_ino == named.st_ino;
}

PlaceHold::~PlaceHold()
{
    if (fd >= 0)
        ::close(fd);
}
