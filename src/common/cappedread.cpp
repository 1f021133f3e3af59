/*
 * Narrows down what a path is in steps: stat() on the name, a non-blocking open, then fstat() on
 * the descriptor, which no later change of the name can affect. The private open() hands back a
 * result with a system error number, and read() adds the capped read. Both public calls leave the
 * wording to why(), which needs the pair: the same Unreadable reads differently for a folder and
 * for a denied file.
 */
#include "common/cappedread.h"

#include "common/writefailure.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString kindOfMode(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QString();
}

// The errors a path gives when nothing is found at it.
bool missing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}
} // namespace

CappedRead::Result CappedRead::open(const QString &path, QFile &file, int &error)
{
    error = 0;
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (path.isEmpty() || ::stat(name.constData(), &status) != 0) {
        // An empty path counts as missing without a system call, so errno is read only when stat()
        // has set it.
        error = path.isEmpty() ? ENOENT : errno;
        return missing(error) ? Missing : Unreadable;
    }
    if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
        return Unreadable;
    }
    if (!S_ISREG(status.st_mode))
        return NotAFile;
    // Never waits, whatever took the name since the check; the check after
    // it tells.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return missing(error) ? Missing : Unreadable;
    }
    const bool known = ::fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        // An error of 0 here marks something that is neither file nor folder, and the return below
        // turns that into NotAFile.
        error = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
        ::close(fd);
        return error != 0 ? Unreadable : NotAFile;
    }
    // Non-blocking mode was wanted for the open alone; the reads that follow get an ordinary
    // descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    // QFile closes the descriptor only once it has taken it over, so a failed open leaves that to
    // this function.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Unreadable;
    }
    return Read;
}

CappedRead::Result CappedRead::open(const QString &path, QFile &file, QString *why)
{
    int error = 0;
    const Result result = open(path, file, error);
    if (why)
        *why = CappedRead::why(result, path, 0, error);
    return result;
}

CappedRead::Result CappedRead::read(const QString &path, qint64 cap, QByteArray &bytes, QString *why)
{
    bytes.clear();
    QFile file;
    int error = 0;
    Result result = open(path, file, error);
    if (result == Read) {
        // One byte more than the room shows an excess: with a cap of 4, a file of 10 bytes gives 5
        // and is too large, while one of 4 gives 4 and passes.
        const qint64 room = qMin(file.size(), cap);
        // Cleared so that a number left by an earlier call is not reported as the reason for a
        // failed read.
        errno = 0;
        bytes = file.read(room + 1);
        // A read error part way gives fewer bytes than the file holds.
        if (file.error() != QFileDevice::NoError) {
            error = errno;
            bytes.clear();
            result = Unreadable;
        } else if (bytes.size() > cap) {
            bytes.clear();
            result = TooLarge;
        }
    }
    if (why)
        *why = CappedRead::why(result, path, cap, error);
    return result;
}

QString CappedRead::why(Result result, const QString &path, qint64 cap, int error)
{
    switch (result) {
    case Read:
        return QString();
    case Missing:
        return QStringLiteral("it does not exist");
    case TooLarge:
        // Whole mebibytes are named as such: a cap of 2097152 reads "2 MiB", one of 1000000 stays
        // in bytes.
        if (cap > 0 && cap % (1024 * 1024) == 0)
            return QStringLiteral("it is larger than %1 MiB, more than such a file ever holds").arg(cap / (1024 * 1024));
        return QStringLiteral("it is larger than %1 bytes, more than such a file ever holds").arg(cap);
    case NotAFile: {
        // This looks at the path again, so the kind may be empty if the name has changed hands
        // since.
        const QString kind = kindOf(path);
        return QStringLiteral("it is ") + (kind.isEmpty() ? QStringLiteral("no file") : kind)
               + QStringLiteral(", not a regular file");
    }
    case Unreadable:
        break;
    }
    if (error == EISDIR)
        return QStringLiteral("it is a folder");
    const QString reason = WriteFailure::reason(error);
    return reason.isEmpty() ? QStringLiteral("it cannot be read") : QStringLiteral("it cannot be read: ") + reason;
}

QString CappedRead::kindOf(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return kindOfMode(status.st_mode);
}
