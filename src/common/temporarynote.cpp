#include "common/temporarynote.h"

#include "common/countedsavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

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
    const QString in = folder();
    if (in.isEmpty())
        return false;
    const QByteArray made =
        QFile::encodeName(in + QLatin1Char('/') + CountedSaveFile::noteName(QFileInfo(QFile::decodeName(temporary)).fileName()));
    const int note = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (note < 0)
        return false;
    // A start that reads it meanwhile holds it a moment only.
    const QByteArray line = temporary + '\n';
    if (::flock(note, LOCK_EX) != 0 || ::write(note, line.constData(), size_t(line.size())) != line.size()) {
        ::unlink(made.constData());
        ::close(note);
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
