#include "stderrcapture.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

QByteArray captureStderr(const std::function<void()> &f)
{
    std::fflush(stderr);
    char path[] = "/tmp/qvnstderrXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        f();
        return QByteArray("<capture failed>");
    }
    const int saved = dup(2);
    dup2(fd, 2);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile file(QString::fromLatin1(path));
    file.open(QIODevice::ReadOnly);
    const QByteArray out = file.readAll();
    close(fd);
    unlink(path);
    return out;
}
