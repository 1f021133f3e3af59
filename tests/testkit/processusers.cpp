#include "processusers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int ProcessUsers::threadCount()
{
    int threads = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Threads:", 8) == 0)
                threads = std::atoi(line + 8);
        std::fclose(f);
    }
    return threads;
}

uid_t ProcessUsers::idleUser(uid_t from)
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
