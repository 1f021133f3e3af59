#include "shell/placehold.h"

#include "common/fileowner.h"
#include "common/writefailure.h"

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

PlaceHold::PlaceHold(const QString &dataFolder)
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

PlaceHold::~PlaceHold()
{
    if (fd >= 0)
        ::close(fd);
}
