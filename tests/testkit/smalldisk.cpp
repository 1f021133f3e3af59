/*
 * Gives tests a tmpfs of limited size, so that running out of space is real. runOn() and shellOn()
 * set up a mount namespace and the tmpfs inside a new process, while ownMounts() moves the calling
 * process into such a namespace. It must succeed before mountHere(), setReadOnly() or unmount(),
 * which otherwise act on the mounts the process shares with others.
 */
#include "smalldisk.h"

#include "childwork.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

QString SmallDisk::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("a file system of its own needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        return QStringLiteral("no unshare(1)");
    return QString();
}

QByteArray SmallDisk::runOn(const QString &folder, int kib, const std::function<QByteArray()> &work)
{
    const QByteArray where = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    return ChildWork::run([&]() -> QByteArray {
        // Making every mount private comes before the tmpfs, or the new mount could propagate back
        // to the parent namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) != 0)
            return "no small disk: " + QByteArray(std::strerror(errno));
        return work();
    });
}

bool SmallDisk::fill(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    // Then byte by byte, for the last part of a block.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    // Read before close(), which may change errno; a write that stopped for another reason, such
    // as a file size limit, gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

QStringList SmallDisk::shellOn(const QString &folder, int kib, const QString &script, const QStringList &arguments)
{
    // The second "sh" becomes $0, so the folder is $1 and the arguments start at $2. arg() is
    // applied before the script is appended, so a %1 in the script stays as it is.
    return QStringList{QStringLiteral("unshare"),
                       QStringLiteral("--mount"),
                       QStringLiteral("--propagation"),
                       QStringLiteral("private"),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" || exit 97\n").arg(kib) + script,
                       QStringLiteral("sh"),
                       folder}
           + arguments;
}

bool SmallDisk::ownMounts()
{
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
           && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

QString SmallDisk::mountHere(const QString &folder, int kib)
{
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

bool SmallDisk::setReadOnly(const QString &folder, bool readOnly)
{
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, flags, nullptr) == 0;
}

// MNT_DETACH takes the mount out of the tree even while files on it are open.
void SmallDisk::unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}
