#include "common/fileowner.h"

#include "common/writefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString FileOwner::userName(uid_t user)
{
    QVarLengthArray<char, 1024> buffer(1024);
    passwd entry = {};
    passwd *found = nullptr;
    while (::getpwuid_r(user, &entry, buffer.data(), size_t(buffer.size()), &found) == ERANGE && buffer.size() < 65536)
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->pw_name) : QString::number(user);
}

QString FileOwner::groupName(gid_t group)
{
    QVarLengthArray<char, 1024> buffer(1024);
    struct group entry = {};
    struct group *found = nullptr;
    while (::getgrgid_r(group, &entry, buffer.data(), size_t(buffer.size()), &found) == ERANGE && buffer.size() < 65536)
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(group);
}

QString FileOwner::keep(int fd, const struct stat &file)
{
    struct stat made = {};
    if (::fstat(fd, &made) != 0)
        return WriteFailure::reason(errno);
    if (made.st_uid == file.st_uid && made.st_gid == file.st_gid)
        return QString();
    // Before the copy has the file's permissions, so that no one else may
    // read it meanwhile whoever it then belongs to.
    if (::fchown(fd, file.st_uid, file.st_gid) == 0)
        return QString();
    if (errno != EPERM)
        return WriteFailure::reason(errno);
    // Only root gives a file away; anyone may give their own to a group they are in.
    if (made.st_uid != file.st_uid)
        return QStringLiteral("owned by %1, and a new copy would take it from its owner").arg(userName(file.st_uid));
    return QStringLiteral("its group is %1, and a new copy would take it from that group").arg(groupName(file.st_gid));
}

QString FileOwner::denied(const struct stat &file)
{
    const QString why = WriteFailure::reason(EACCES);
    if (file.st_uid == ::geteuid())
        return why;
    return why + QStringLiteral(" (owned by ") + userName(file.st_uid) + QLatin1Char(')');
}

QString FileOwner::giveToFolder(int fd, const QString &folder)
{
    // Anyone else's files are their own; root's folders keep root's.
    if (::geteuid() != 0)
        return QString();
    struct stat place = {};
    if (::stat(QFile::encodeName(folder).constData(), &place) != 0)
        return WriteFailure::reason(errno);
    if (place.st_uid == 0)
        return QString();
    // The folder's group is its owner's own in a home folder, and the one
    // a shared folder gives (setgid): never root's.
    return keep(fd, place);
}

bool FileOwner::makePath(const QString &path, QString *why)
{
    const QString whole = QDir::cleanPath(QDir(path).absolutePath());
    // The folders missing, from the first.
    QStringList missing;
    for (QString at = whole; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink(); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (at == QLatin1String("/"))
            break;
    }
    int error = ENOTDIR;
    for (const QString &folder : qAsConst(missing)) {
        const QByteArray name = QFile::encodeName(folder);
        // Made by another at the same time: it is theirs to give.
        if (::mkdir(name.constData(), 0777) != 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            break;
        }
        const QString given = giveToFolder(fd, QFileInfo(folder).path());
        ::close(fd);
        if (!given.isEmpty()) {
            if (why)
                *why = given + QStringLiteral(" (") + folder + QLatin1Char(')');
            return false;
        }
    }
    if (QFileInfo(whole).isDir())
        return true;
    if (why)
        *why = WriteFailure::reason(error == EEXIST ? ENOTDIR : error) + QStringLiteral(" (") + whole + QLatin1Char(')');
    return false;
}

int FileOwner::openOwnFile(const QString &folder, const QString &name, QString *why)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return -1;
    };
    // Not handed to a child process, which could outlive the run and keep
    // the file's lock.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // Left root's in another user's folder, it would shut that user's
        // own runs out of it: it goes again.
        const QString given = giveToFolder(fd, folder);
        if (!given.isEmpty()) {
            ::unlink(path.constData());
            ::close(fd);
            return fail(given);
        }
    } else if (errno == EEXIST) {
        fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // A lock needs no write: a folder or a file system turned read-only
        // keeps the lock of a file made before.
        if (fd < 0 && (errno == EROFS || errno == EACCES))
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } else if (errno == EROFS || errno == EACCES) {
        const int cannotMake = errno;
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            errno = cannotMake;
    }
    if (fd < 0)
        return fail(errno == ELOOP ? QStringLiteral("it is a symbolic link") : WriteFailure::reason(errno));
    struct stat file = {};
    const bool read = ::fstat(fd, &file) == 0;
    const int error = errno;
    if (read && S_ISREG(file.st_mode))
        return fd;
    ::close(fd);
    return fail(read ? QStringLiteral("it is not a regular file") : WriteFailure::reason(error));
}
