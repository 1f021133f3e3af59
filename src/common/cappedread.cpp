#include "common/cappedread.h"

#include <QFile>
#include <QFileInfo>

CappedRead::Result CappedRead::read(const QString &path, qint64 cap, QByteArray &bytes)
{
    bytes.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return Unreadable;
    const qint64 room = file.isSequential() ? cap : qMin(file.size(), cap);
    bytes = file.read(room + 1);
    // A read error part way gives fewer bytes than the file holds.
    if (file.error() != QFileDevice::NoError)
        return Unreadable;
    if (bytes.size() > cap) {
        bytes.clear();
        return TooLarge;
    }
    return Read;
}
