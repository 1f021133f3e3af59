#include "common/safewrite.h"

#include <QSaveFile>

bool SafeWrite::write(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return commit(file, file.write(bytes) == bytes.size());
}

bool SafeWrite::commit(QSaveFile &file, bool whole)
{
    if (!file.isOpen())
        return false;
    if (!whole || file.error() != QFileDevice::NoError || !file.flush() || file.error() != QFileDevice::NoError) {
        // A cancelled commit removes the temporary copy and leaves the target alone.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}
