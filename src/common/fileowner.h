#ifndef QVN_FILEOWNER_H
#define QVN_FILEOWNER_H

#include <QString>

#include <sys/types.h>

struct stat;

// Who a file belongs to, for a save that replaces it by a new copy: the copy
// is made by whoever saves, so root saving in a researcher's folder, or
// anyone saving over a file shared by a group, would take the file from its
// owner or its group. The copy takes the file's owner and group before it
// takes its place; where the system does not allow that, the save is
// refused with the reason, and the file stays as it was.
class FileOwner
{
public:
    // Gives the new copy open at `fd` the owner and group of `file`; empty
    // when it has them, else why not: "owned by alice, and a new copy would
    // take it from its owner", or the group's like words.
    static QString keep(int fd, const struct stat &file);

    // Why a file the process may not write is refused: "permission denied",
    // and whose it is when it is not the process's own ("permission denied
    // (owned by root)").
    static QString denied(const struct stat &file);

    // Gives a file or folder just made, open at `fd`, in the folder
    // `folder`, to that folder's owner and group, when the process runs as
    // root and the folder is another user's: a run as root with a
    // researcher's folders (sudo -E) leaves them all the researcher's.
    // Empty when it is as it should be, else why not.
    static QString giveToFolder(int fd, const QString &folder);
    // QDir::mkpath, each folder made given as giveToFolder() gives it; false,
    // with `why` when asked, when the path is not a folder at the end.
    static bool makePath(const QString &path, QString *why = nullptr);
    // Opens the program's own lock file `name` in `folder`, never through a
    // link, made when missing (and then given as giveToFolder() gives it);
    // -1 when it cannot be opened or is not a plain file, with `why` when
    // asked. One made before is opened for reading where it cannot be
    // written: a lock needs no more.
    static int openOwnFile(const QString &folder, const QString &name, QString *why = nullptr);

    // A user's or a group's name; its number when it has none.
    static QString userName(uid_t user);
    static QString groupName(gid_t group);
};

#endif
