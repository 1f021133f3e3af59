/*
 * Reads, writes and lists files for tests, creates special nodes, and reports or changes
 * ownership. The functions share no state; failures come back as false or an empty value, so a
 * caller of read() cannot tell an empty file from an unreadable one.
 */
#include "filekit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

QByteArray FileKit::read(const QString &path)
{
    const QFileInfo info(path);
    // A missing path passes this test and then fails to open, which gives the empty result.
    if (info.exists() && !info.isFile() && !info.isDir())
        return QByteArrayLiteral("<not a regular file>");
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool FileKit::write(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList FileKit::entries(const QString &folder)
{
    // QDir::System brings in FIFOs, sockets, devices and broken links, which are otherwise left
    // out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList FileKit::tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, so sorting makes results comparable.
    out.sort();
    return out;
}

bool FileKit::makeNoFile(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(name.constData(), 0644) == 0;
    // A node of its own: a link to /dev/null would let a save as root replace
    // the system's. Without the right to make one, a link does, as nothing
    // else can write there.
    if (kind == QLatin1String("device"))
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
               || (::geteuid() != 0 && QFile::link(QStringLiteral("/dev/null"), path));
    if (kind != QLatin1String("socket"))
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero, which the zeroed structure supplies.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the node, and it stays on disk after the descriptor is closed.
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

QString FileKit::owners(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    // The mask drops the file type bits: mode 0100644 of root's file reads "0:0 644".
    return QStringLiteral("%1:%2 %3").arg(info.st_uid).arg(info.st_gid).arg(info.st_mode & 07777, 0, 8);
}

bool FileKit::setOwners(const QString &path, uint user, uint group, uint mode)
{
    const QByteArray name = QFile::encodeName(path);
    // The owner comes first because chown can clear the set-user-ID and set-group-ID bits.
    return ::chown(name.constData(), uid_t(user), gid_t(group)) == 0 && ::chmod(name.constData(), mode_t(mode)) == 0;
}
