#include "common/safewrite.h"

#include "common/countedsavefile.h"

bool SafeWrite::write(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    CountedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return commit(file);
}

bool SafeWrite::commit(CountedSaveFile &file, bool whole)
{
    if (!file.isOpen())
        return false;
    // A short write during the flush sets the file's error.
    if (!whole || !file.whole() || file.error() != QFileDevice::NoError || !file.flush()
        || file.error() != QFileDevice::NoError) {
        // A cancelled commit removes the temporary copy and leaves the target alone.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}
