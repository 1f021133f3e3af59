#ifndef QVN_FOLDERHOLD_H
#define QVN_FOLDERHOLD_H

#include <QString>

// Held by a run on a folder it autosaves into apart from where the session
// is kept (one it made, or a working directory it chose): a lock the system
// keeps on the folder itself and drops when the run ends, however it ends.
// Shared: two runs that chose the same folder both hold it, so a start tells
// a folder any run still writes into from one every run left. A look only
// asks the system whether another lock stands in the way of an exclusive
// one: no holder ever lets go of its hold to ask, and no look waits for
// another run, stopped or not.
class FolderHold
{
public:
    explicit FolderHold(const QString &folder);
    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

    bool held() const { return fd >= 0; }
    // The folder asked for, held or not.
    QString folder() const { return path; }
    // Whether this run alone holds it: no other run uses it now.
    bool alone() const;
    // Whether a run (this one included) holds the folder now.
    static bool heldByARun(const QString &folder);

private:
    QString path;
    int fd = -1;
};

#endif
