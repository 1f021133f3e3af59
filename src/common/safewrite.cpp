/*
 * Fills a CountedSaveFile and lets it replace its target only at the end. writeLike(), which
 * write() calls without a model, and copy() both leave the last check to commit(), which looks at
 * the count, the error and the flush first.
 */
#include "common/safewrite.h"

#include "common/countedsavefile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool SafeWrite::write(const QString &path, const QByteArray &bytes, QString *why)
{
    return writeLike(path, bytes, QString(), why);
}

bool SafeWrite::writeLike(const QString &path, const QByteArray &bytes, const QString &model, QString *why)
{
    CountedSaveFile file(path);
    file.takeAttributesOf(model);
    bool written = false;
    if (path.isEmpty()) {
        file.noteFailure(ENOENT);
    } else if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        written = commit(file);
    }
    if (why)
        *why = written ? QString() : file.failure();
    return written;
}

bool SafeWrite::commit(CountedSaveFile &file, bool whole)
{
    if (!file.isOpen())
        return false;
    // Cleared so that noteFailure() below is not given a number left by an earlier call.
    errno = 0;
    // A short write during the flush sets the file's error.
    if (!whole || !file.whole() || file.error() != QFileDevice::NoError || !file.flush()
        || file.error() != QFileDevice::NoError) {
        if (whole)
            file.noteFailure(errno);
        // A cancelled commit removes the temporary copy and leaves the target alone.
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (file.commit())
        return true;
    file.noteFailure(errno);
    return false;
}

bool SafeWrite::copy(const QString &from, const QString &to)
{
    struct stat there = {};
    // lstat() does not follow links, so even a dangling link at `to` refuses the copy; only ENOENT
    // lets it go on.
    if (::lstat(QFile::encodeName(to).constData(), &there) == 0 || errno != ENOENT)
        return false;
    // Not held up by a file that is no regular file (a FIFO), nor changed by
    // the reading (a device).
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat source = {};
    QFile in;
    CountedSaveFile out(to);
    // The mask drops the set-ID and sticky bits: a source of mode 04755 gives a copy of 0755.
    bool whole = ::fstat(fd, &source) == 0 && S_ISREG(source.st_mode)
                 && in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && out.open(QIODevice::WriteOnly)
                 && ::fchmod(out.handle(), source.st_mode & 0777) == 0;
    // Once open, `in` closes the descriptor itself; until then that falls to this function.
    if (!in.isOpen())
        ::close(fd);
    while (whole && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk before the end means a failed read, and stops the loop.
        whole = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    return commit(out, whole && in.error() == QFileDevice::NoError);
}
