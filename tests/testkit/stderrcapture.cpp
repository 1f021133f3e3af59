#include "stderrcapture.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <unistd.h>

QByteArray captureStderr(const std::function<void()> &f)
{
    std::fflush(stderr);
    QByteArray path = QDir::tempPath().toLocal8Bit() + "/qvnstderrXXXXXX";
    const int fd = mkstemp(path.data());
    const int saved = dup(2);
    dup2(fd, 2);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    const QByteArray out = file.readAll();
    close(fd);
    unlink(path.constData());
    return out;
}
