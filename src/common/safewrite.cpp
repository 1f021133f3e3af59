#include "common/safewrite.h"

#include "common/countedsavefile.h"

#include <cerrno>

bool SafeWrite::write(const QString &path, const QByteArray &bytes, QString *why)
{
    CountedSaveFile file(path);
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
