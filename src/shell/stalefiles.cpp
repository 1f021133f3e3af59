#include "shell/stalefiles.h"

#include "common/countedsavefile.h"
#include "common/settingsformat.h"
#include "shell/folderhold.h"
#include "shell/sessionfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <limits>
#include <dirent.h>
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

bool same(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && same(open, named);
}

// Removes the entry `name` of the folder open at `folder` when it is a
// temporary of the program's that a kill left: so named, a regular file
// (not a link) of this user, untouched since `idleSince`, and locked by no
// writer. A writer locks its temporary a moment after making it, long
// before it has been idle that long. 0 once removed; -1 when it is no such
// file; else why it could not be removed (an error number).
int removeLeft(int folder, const char *name, time_t idleSince)
{
    struct stat entry = {};
    if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)
        || entry.st_uid != ::geteuid() || entry.st_mtime > idleSince)
        return -1;
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int outcome = -1;
    struct stat open = {}, again = {};
    if (::fstat(fd, &open) == 0 && same(open, entry) && open.st_mtime <= idleSince
        && ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstatat(folder, name, &again, AT_SYMLINK_NOFOLLOW) == 0
        && same(again, entry))
        outcome = ::unlinkat(folder, name, 0) == 0 ? 0 : errno;
    ::close(fd);
    return outcome;
}

// The entries of the folder open at `folder` (which stays open).
QList<QByteArray> entriesOf(int folder)
{
    QList<QByteArray> names;
    const int listed = ::dup(folder);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    // The copy shares the folder's place in its listing: from the start.
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir))
        names << QByteArray(entry->d_name);
    ::closedir(dir);
    return names;
}

void sweep(int folder, time_t idleSince)
{
    for (const QByteArray &name : entriesOf(folder))
        if (CountedSaveFile::isTemporary(QFile::decodeName(name)))
            removeLeft(folder, name.constData(), idleSince);
}

time_t idleLimit(int idleSeconds)
{
    return ::time(nullptr) - idleSeconds;
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

bool StaleFiles::clearLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A living holder keeps the file locked from the moment it made it, and
    // writes its process id a moment later: locked here meanwhile, it cannot
    // be removed under anyone who is about to write it.
    bool removed = false;
    struct stat lock = {};
    if (::fstat(fd, &lock) == 0 && S_ISREG(lock.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && !namesLivingProcess(fd)) {
        QThread::msleep(50);
        if (!namesLivingProcess(fd) && sameFile(fd, name)) {
            char text[8192];
            const ssize_t size = ::pread(fd, text, sizeof text, 0);
            SettingsFormat::removeNotedTemporary(QByteArray(text, int(qMax<ssize_t>(size, 0))));
            removed = ::unlink(name.constData()) == 0;
        }
    }
    ::close(fd);
    return removed;
}

void StaleFiles::removeSettingsTemporaries(const QString &settingsFile, int idleSeconds)
{
    clearSettingsLock(settingsFile);
    const int folder = openFolder(QFileInfo(settingsFile).path());
    if (folder < 0)
        return;
    sweep(folder, idleLimit(idleSeconds));
    ::close(folder);
}

void StaleFiles::removeSessionTemporaries(const QString &dir, int idleSeconds)
{
    const int folder = openFolder(dir);
    if (folder < 0)
        return;
    const time_t since = idleLimit(idleSeconds);
    sweep(folder, since);
    // A kept folder is the program's only when it is no link: one may lead
    // anywhere. Whatever it holds, it stays: an empty one costs nothing, and
    // the program cannot tell one it made from one a person named so. One a
    // run autosaves into is that run's.
    const QByteArray keptPrefix = QFile::encodeName(SessionFolder::keptPattern()).chopped(1);
    for (const QByteArray &name : entriesOf(folder)) {
        if (!name.startsWith(keptPrefix) || FolderHold::heldByARun(dir + QLatin1Char('/') + QFile::decodeName(name)))
            continue;
        const int kept = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (kept < 0)
            continue;
        sweep(kept, since);
        ::close(kept);
    }
    ::close(folder);
}
void StaleFiles::clearSettingsLock(const QString &settingsFile)
{
    const QString lockPath = settingsFile + QStringLiteral(".lock");
    clearLock(lockPath);
    // Qt's own, left when a kill came while it took over a stale lock.
    clearLock(lockPath + QStringLiteral(".rmlock"));
}

namespace {
// Removes the temporary `path` that the note named `note` names, when it is
// still the program's; a line for the log, or nothing.
QString removeNoted(const QByteArray &path, const QString &note)
{
    const QString temporary = QFile::decodeName(path);
    const QFileInfo info(temporary);
    const QString name = info.fileName();
    if (!info.isAbsolute() || !CountedSaveFile::isTemporary(name) || CountedSaveFile::noteName(name) != note)
        return QString();
    const int folder = openFolder(info.path());
    if (folder < 0)
        return QString();
    // No writer lives that could hold it: the note's is gone.
    const int outcome = removeLeft(folder, QFile::encodeName(name).constData(), std::numeric_limits<time_t>::max());
    ::close(folder);
    // A write of the file the temporary's name begins with.
    const QString of = name.left(name.lastIndexOf(QLatin1String(".qvntemp-")));
    if (outcome == 0)
        return QStringLiteral("Removed %1: a write of %2 that a crash or a kill cut short left it.").arg(temporary, of);
    if (outcome > 0)
        return QStringLiteral("A write of %1 that a crash or a kill cut short left %2, which could not be removed: %3.")
            .arg(of, temporary, QString::fromLocal8Bit(std::strerror(outcome)));
    return QString();
}
} // namespace

QStringList StaleFiles::removeNotedTemporaries(const QString &dir, int idleSeconds)
{
    QStringList lines;
    const int folder = openFolder(dir);
    if (folder < 0)
        return lines;
    const time_t since = idleLimit(idleSeconds);
    for (const QByteArray &name : entriesOf(folder)) {
        const QString note = QFile::decodeName(name);
        if (!CountedSaveFile::isNote(note))
            continue;
        const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A living writer holds its note from the moment it made it.
        struct stat entry = {};
        if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_uid != ::geteuid()
            || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        char text[PATH_MAX + 1];
        const ssize_t size = ::pread(fd, text, sizeof text, 0);
        const QByteArray read(text, int(qMax<ssize_t>(size, 0)));
        const int end = read.indexOf('\n');
        // Made a moment ago by a writer not yet holding it, or left by one
        // killed before it wrote a byte.
        if (end < 0 && entry.st_mtime > since) {
            ::close(fd);
            continue;
        }
        const QString line = end > 0 ? removeNoted(read.left(end), note) : QString();
        if (!line.isEmpty())
            lines << line;
        struct stat again = {};
        if (::fstatat(folder, name.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0 && same(again, entry))
            ::unlinkat(folder, name.constData(), 0);
        ::close(fd);
    }
    ::close(folder);
    return lines;
}
