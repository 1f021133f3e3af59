/*
 * Collects the first number of the "Uid:" line, the real user id, from each readable /proc status
 * file, then counts upwards: from 1000, with 1000 and 1001 busy, it returns 1002.
 */
#include "idleuser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

uid_t idleUser(uid_t from)
{
    QSet<uint> busy;
    QDirIterator procs(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (procs.hasNext()) {
        QFile status(procs.next() + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Uid:"))
                busy.insert(line.mid(4).simplified().split(' ').value(0).toUInt());
    }
    uid_t user = from;
    while (busy.contains(user))
        ++user;
    return user;
}
