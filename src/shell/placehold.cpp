#include "shell/placehold.h"

#include "common/fileowner.h"

#include <sys/file.h>
#include <unistd.h>

PlaceHold::PlaceHold(const QString &dataFolder)
{
    fd = FileOwner::openOwnFile(dataFolder, QStringLiteral(".qvnplace"));
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fd = -1;
    }
}

PlaceHold::~PlaceHold()
{
    if (fd >= 0)
        ::close(fd);
}
