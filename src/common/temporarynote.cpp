#include "common/temporarynote.h"

#include "common/countedsavefile.h"
#include "common/writefailure.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Set on the window's thread, read by the threads of saves.
QMutex folderLock;
QString notes;
} // namespace

TemporaryNote::~TemporaryNote()
{
    drop();
}

void TemporaryNote::setFolder(const QString &folder)
{
    QMutexLocker hold(&folderLock);
    notes = folder;
}

QString TemporaryNote::folder()
{
    QMutexLocker hold(&folderLock);
    return notes;
}

bool TemporaryNote::name(const QByteArray &temporary)
{
    drop();
    why.clear();
    const QString in = folder();
    if (in.isEmpty())
        return false;
    const QByteArray made =
        QFile::encodeName(in + QLatin1Char('/') + CountedSaveFile::noteName(QFileInfo(QFile::decodeName(temporary)).fileName()));
    const int note = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = errno;
    if (note >= 0) {
        // A start that reads it meanwhile holds it a moment only.
        const QByteArray line = temporary + '\n';
        errno = 0;
        if (::flock(note, LOCK_EX) == 0 && ::write(note, line.constData(), size_t(line.size())) == line.size())
            error = 0;
        else
            // A write cut short sets no error: the disk took no more.
            error = errno != 0 ? errno : ENOSPC;
        if (error != 0) {
            ::unlink(made.constData());
            ::close(note);
        }
    }
    if (error != 0) {
        why = QStringLiteral("no note of it can be made in %1: %2").arg(in, WriteFailure::reason(error));
        return false;
    }
    fd = note;
    path = made;
    return true;
}

void TemporaryNote::drop()
{
    if (fd < 0)
        return;
    // Removed while it is still held: no start takes it for a dead run's.
    ::unlink(path.constData());
    ::close(fd);
    fd = -1;
    path.clear();
}
