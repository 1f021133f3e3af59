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

// For runs in child processes that share a small disk: this process takes a
// mount namespace of its own, which its children inherit and which goes with
// the last of them; call it before any thread starts. False without root.
bool ownMounts();
// In that namespace: `folder` becomes a fresh file system of `kib` KiB;
// gives why it could not, or an empty text.
QString mountHere(const QString &folder, int kib);
// The file system mounted there refuses every write (root's too), or takes
// them again; false when it could not be remounted.
bool setReadOnly(const QString &folder, bool readOnly);
// What mountHere() mounted there goes, with what it holds.
void unmount(const QString &folder);
} // namespace SmallDisk

#endif
