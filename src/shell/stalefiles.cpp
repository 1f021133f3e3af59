#include "shell/stalefiles.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Whether the lock file open at fd names a living process: its first line a
// process id, its third the host (Qt's layout). One of another host cannot
// be asked, so it counts as living.
bool namesLivingProcess(int fd)
{
    char buffer[1024];
    const ssize_t size = ::pread(fd, buffer, sizeof buffer, 0);
    if (size <= 0)
        return false;
    const QList<QByteArray> lines = QByteArray(buffer, int(size)).split('\n');
    bool ok = false;
    const qint64 pid = lines.first().trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    const QByteArray host = lines.size() > 2 ? lines.at(2).trimmed() : QByteArray();
    if (!host.isEmpty() && QString::fromLocal8Bit(host) != QSysInfo::machineHostName())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

} // namespace

bool StaleFiles::clearLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A living holder keeps the file locked from the moment it made it, and
    // writes its process id a moment later: locked here meanwhile, it cannot
    // be removed under anyone who is about to write it.
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && !namesLivingProcess(fd)) {
        QThread::msleep(50);
        removed = !namesLivingProcess(fd) && sameFile(fd, name) && ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

void StaleFiles::clearSettingsLock(const QString &settingsFile)
{
    const QString lockPath = settingsFile + QStringLiteral(".lock");
    clearLock(lockPath);
    // Qt's own, left when a kill came while it took over a stale lock.
    clearLock(lockPath + QStringLiteral(".rmlock"));
}
