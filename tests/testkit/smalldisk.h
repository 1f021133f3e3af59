#ifndef QVN_TEST_SMALLDISK_H
#define QVN_TEST_SMALLDISK_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A disk that fills for real (ENOSPC), where FileSizeLimit only stands in
// for one: a small file system of its own (a tmpfs) mounted over a folder in
// a mount namespace of a child process alone, so that no other process sees
// it and nothing stays mounted however the child ends. Needs root.
namespace SmallDisk {
// Why this process cannot have one; empty when it can.
QString unavailable();

// Runs `work` in a child process in whose view `folder` is a fresh file
// system of `kib` KiB; gives what `work` returned, or "no small disk: " and
// why. The child ends with _exit(): what `work` leaves goes with it.
QByteArray runOn(const QString &folder, int kib, const std::function<QByteArray()> &work);

// Writes a file at `path` until the disk that holds it takes no byte more;
// false when it could not be made.
bool fill(const QString &path);

// The program and arguments that run `script` (sh: "$1" the folder, then
// `arguments`) in a mount namespace of its own, once `folder` is a fresh
// file system of `kib` KiB there. A script that ends in exec runs the
// program in the same process: a signal to it reaches the program.
QStringList shellOn(const QString &folder, int kib, const QString &script, const QStringList &arguments = {});
} // namespace SmallDisk

#endif
