/*
 * Finds a user id without processes and prepares a program that this user can run, then runs work
 * under a chosen identity. ProgramCopy::make() picks the user first, because which libraries must
 * be copied depends on what that user can read. Access is tested by really becoming the user in a
 * forked child, so the parent keeps its own identity. addTo() has an effect only after make() has
 * copied a library.
 */
#include "processusers.h"

#include "childwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

int ProcessUsers::threadCount()
{
    // Stays -1 when the status file cannot be opened or has no such line.
    int threads = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Threads:", 8) == 0)
                threads = std::atoi(line + 8);
        std::fclose(f);
    }
    return threads;
}

uid_t ProcessUsers::idleUser(uid_t from)
{
    QSet<uint> busy;
    QDirIterator procs(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (procs.hasNext()) {
        QFile status(procs.next() + QStringLiteral("/status"));
        // Passes over folders that are not processes, and processes that ended since the listing.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Uid:"))
                busy.insert(line.mid(4).simplified().split(' ').value(0).toUInt());
    }
    uid_t user = from;
    while (busy.contains(user))
        ++user;
    return user;
}

bool ProcessUsers::canReach(uid_t user, const QString &path, int mode)
{
    // Encoded before the fork: in a threaded program the child could hang on an allocator lock
    // held by another thread.
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    // The user id must change last, since after setuid() the process may no longer change its
    // groups. access() then checks with the new real ids.
    if (child == 0)
        ::_exit(setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0 && ::access(name.constData(), mode) == 0
                    ? 0
                    : 1);
    int status = -1;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString ProcessUsers::reachableCopy(const QString &program, const QTemporaryDir &folder, uid_t user, bool *libraries)
{
    *libraries = false;
    if (!folder.isValid())
        return QString();
    const QFileDevice::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QString copy = folder.filePath(QFileInfo(program).fileName());
    // QTemporaryDir creates its folder for the owner alone, so it must be opened before another
    // user can reach the copy.
    if (!QFile::setPermissions(folder.path(), open) || !QFile::copy(program, copy) || !QFile::setPermissions(copy, open))
        return QString();
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(120000) || ldd.exitCode() != 0)
        return QString();
    for (const QByteArray &line : ldd.readAllStandardOutput().split('\n')) {
        // "\tlibname.so.1 => /path/libname.so.1 (0x...)"
        const int arrow = line.indexOf("=> /");
        // Lines without a resolved path, such as the one for the kernel's virtual library, need no
        // copy.
        if (arrow < 0)
            continue;
        // Skipping 3 characters of "=> /" lands on the slash; the text up to the next space is the
        // path.
        const QString library = QFile::decodeName(line.mid(arrow + 3).split(' ').value(0));
        if (canReach(user, library, R_OK))
            continue;
        // Under the name the program asks for.
        const QString beside = folder.filePath(QFile::decodeName(line.left(arrow).trimmed()));
        if (!QFile::copy(library, beside) || !QFile::setPermissions(beside, open))
            return QString();
        *libraries = true;
    }
    return canReach(user, copy, X_OK) ? copy : QString();
}

QString ProcessUsers::ProgramCopy::make(const QString &program, uid_t from, const QString &workFolder)
{
    user = idleUser(from);
    path = reachableCopy(program, folder, user, &libraries);
    // absolutePath() gives the folder that holds workFolder, so workFolder itself need not exist
    // yet.
    if (path.isEmpty() || !canReach(user, QFileInfo(workFolder).absolutePath(), X_OK))
        return QStringLiteral("no copy of the program that another user can run in %1").arg(QDir::tempPath());
    return QString();
}

void ProcessUsers::ProgramCopy::addTo(QProcessEnvironment &environment) const
{
    if (libraries)
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
}

QByteArray ProcessUsers::runAs(uid_t user, gid_t group, const QVector<gid_t> &groups,
                               const std::function<QByteArray()> &work)
{
    return ChildWork::run([&]() -> QByteArray {
        // Same order as in canReach(), groups before user; when a step fails, work is never
        // called.
        if (::setgroups(size_t(groups.size()), groups.constData()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            return "no child: cannot become the user";
        return work();
    });
}
