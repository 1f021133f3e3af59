#ifndef QVN_FOLDERHOLD_H
#define QVN_FOLDERHOLD_H

#include <QString>

// Held by a run on the folder of its own that it autosaves into while
// another run saves where the session is kept: a lock the system keeps on the
// folder itself and drops when the run ends, however it ends. A start tells
// by it a folder a run still writes into from one that run left.
class FolderHold
{
public:
    explicit FolderHold(const QString &folder);
    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

    bool held() const { return fd >= 0; }
    // Whether a run (this one included) holds the folder now.
    static bool heldByARun(const QString &folder);

private:
    int fd = -1;
};

#endif
