#ifndef QVN_FOLDERIDENTITY_H
#define QVN_FOLDERIDENTITY_H

#include <QString>

// Whether two paths name one folder, however each is spelled (a symbolic
// link on the way or at its end, "..", a second mount of the same file
// system): the same device and file number when both exist, else the same
// path once the links of the part that exists are resolved. An empty path
// names no folder. Every comparison of folders in the session code is this
// one.
class FolderIdentity
{
public:
    static bool same(const QString &a, const QString &b);
};

#endif
