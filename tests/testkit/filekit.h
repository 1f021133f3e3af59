#ifndef QVN_TEST_FILEKIT_H
#define QVN_TEST_FILEKIT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file helpers for tests that check what a save left on disk.
namespace FileKit {
// The whole file; empty when it cannot be read, "<not a regular file>" for
// a FIFO, a socket or a device (never opened: a FIFO would hold the test).
QByteArray read(const QString &path);
// Makes a "FIFO", a "socket" or a "device" (a character device like
// /dev/null) at path; false when it cannot.
bool makeNoFile(const QString &path, const QString &kind);
// Makes the file (and its folders) with these bytes; false when it cannot.
bool write(const QString &path, const QByteArray &bytes);
// Every name in the folder, hidden ones included, sorted.
QStringList entries(const QString &folder);
// Every file below the folder, as paths relative to it, sorted.
QStringList tree(const QString &folder);
// Who the file (or the end of its link) belongs to and its permissions, as
// "user:group mode", numbers and octal mode; empty when it is missing.
QString owners(const QString &path);
// Gives the file to the user and group, with these permissions (root only).
bool setOwners(const QString &path, uint user, uint group, uint mode);
} // namespace FileKit

#endif
