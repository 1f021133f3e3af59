#include "shell/stalefiles.h"

#include "shell/sessionfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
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

// What the session's writes name their temporaries after: the three
// autosave files and the probe of a folder chosen as working directory.
const QStringList sessionPrefixes{QStringLiteral(".qvnpb."), QStringLiteral(".qvngr."), QStringLiteral(".qvnsave."),
                                  QStringLiteral(".qvn-")};

// Whether `name` is `base` followed by the six letters Qt's temporary files
// add; of both cases, so that a name a person gives (".qvnpb.backup") stays.
bool isTemporaryOf(const QString &name, const QString &base)
{
    if (name.size() != base.size() + 6 || !name.startsWith(base))
        return false;
    bool upper = false, lower = false;
    for (int i = base.size(); i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            upper = true;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            lower = true;
        else
            return false;
    }
    return upper && lower;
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

void StaleFiles::removeSettingsTemporaries(const QString &settingsFile)
{
    clearSettingsLock(settingsFile);
    // Every write of the settings holds their lock from before its temporary
    // is made until it is renamed: held here, no temporary has a writer.
    QLockFile lock(settingsFile + QStringLiteral(".lock"));
    if (!lock.tryLock(0))
        return;
    const QFileInfo file(settingsFile);
    const QString base = file.fileName() + QLatin1Char('.');
    const QDir folder = file.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isTemporaryOf(name, base))
            QFile::remove(folder.filePath(name));
}

void StaleFiles::removeSessionTemporaries(const QString &dir, const QString &settingsFile, int idleSeconds)
{
    const QDateTime idleSince = QDateTime::currentDateTimeUtc().addSecs(-idleSeconds);
    const auto stale = [&idleSince](const QFileInfo &info) { return info.lastModified().toUTC() < idleSince; };
    const auto sweep = [&](const QString &folder, const QStringList &prefixes) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &info : entries)
            for (const QString &prefix : prefixes)
                if (isTemporaryOf(info.fileName(), prefix) && stale(info)) {
                    QFile::remove(info.filePath());
                    break;
                }
    };
    sweep(dir, sessionPrefixes);
    // A kept folder is written whole before anything replaces what it keeps:
    // what one cut short lacks is still where it came from. One that holds a
    // file may hold the only copy of a session, and stays.
    QStringList keptPrefixes = sessionPrefixes;
    keptPrefixes << QStringLiteral("qt_temp.") << QFileInfo(settingsFile).fileName() + QLatin1Char('.');
    const QFileInfoList kept = QDir(dir).entryInfoList({SessionFolder::keptPattern()}, QDir::Dirs | QDir::Hidden);
    for (const QFileInfo &folder : kept) {
        // Asked first: the sweep inside moves the folder's time.
        const bool idle = stale(folder);
        sweep(folder.filePath(), keptPrefixes);
        const QDir inside(folder.filePath());
        if (idle && inside.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir(dir).rmdir(folder.fileName());
    }
}

void StaleFiles::clearSettingsLock(const QString &settingsFile)
{
    const QString lockPath = settingsFile + QStringLiteral(".lock");
    clearLock(lockPath);
    // Qt's own, left when a kill came while it took over a stale lock.
    clearLock(lockPath + QStringLiteral(".rmlock"));
}
