#include "shell/runmark.h"

#include "common/fileowner.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

RunMark::RunMark(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.qvnrun"));
    // Never through a link: the mark is the program's own file. One made
    // here goes to whom the folder belongs.
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0)
        FileOwner::giveToFolder(fd, folder);
    else if (errno == EEXIST)
        fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat mark = {};
    if (fd >= 0 && (::fstat(fd, &mark) != 0 || !S_ISREG(mark.st_mode))) {
        ::close(fd);
        fd = -1;
    }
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
