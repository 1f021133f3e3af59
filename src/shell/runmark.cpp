#include "shell/runmark.h"

#include "common/fileowner.h"

#include <sys/file.h>
#include <unistd.h>

RunMark::RunMark(const QString &folder)
{
    fd = FileOwner::openOwnFile(folder, QStringLiteral(".qvnrun"));
    if (fd < 0)
        return;
    onlyRun = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Shared from here on, so that every later run sees this one. A start
    // that looks just while the lock changes hands may find itself alone
    // too; both then clean only what has long been idle, which neither writes.
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        fd = -1;
        onlyRun = false;
    }
}

RunMark::~RunMark()
{
    if (fd >= 0)
        ::close(fd);
}
