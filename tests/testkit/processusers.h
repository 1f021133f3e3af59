#ifndef QVN_TEST_PROCESSUSERS_H
#define QVN_TEST_PROCESSUSERS_H

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <sys/types.h>

#include <functional>

// For tests that run a child as an ordinary user under a process limit
// (root ignores `ulimit -u`).
namespace ProcessUsers {

// Threads of this process now.
int threadCount();

// A user no process runs as, from `from` on: its process count is then the
// child's alone.
uid_t idleUser(uid_t from);

// Whether `user` may reach `path` (the folders on the way may be closed to
// it, as a build tree in a home folder of mode 700): `mode` as for access(),
// X_OK to run it, R_OK to read it. Root only.
bool canReach(uid_t user, const QString &path, int mode);

// The program at `program` as `user` can run it: a copy in `folder`, which
// it opens to all, with the libraries the program loads from places closed
// to that user beside it. The copy's path, empty when it could not be made;
// *libraries says whether the copy needs `folder` on the library path.
QString reachableCopy(const QString &program, const QTemporaryDir &folder, uid_t user, bool *libraries);

// A program as an idle user runs it: the user, the copy and its folder.
struct ProgramCopy {
    uid_t user = 0;
    QString path;
    QTemporaryDir folder;
    bool libraries = false;

    // Picks the user (from `from` on) and copies `program`; empty on
    // success, else why the user cannot run it in `workFolder`.
    QString make(const QString &program, uid_t from, const QString &workFolder);
    // The library path the copy needs, if any.
    void addTo(QProcessEnvironment &environment) const;
};

// Runs `work` in a child process as `user`, of group `group` and of the
// groups `groups` besides; gives what `work` returned, or "no child: " and
// why. Root only. The child ends with _exit(): no exit handler runs there.
QByteArray runAs(uid_t user, gid_t group, const QVector<gid_t> &groups, const std::function<QByteArray()> &work);

} // namespace ProcessUsers

#endif
