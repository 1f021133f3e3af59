#ifndef QVN_STALEFILES_H
#define QVN_STALEFILES_H

#include <QString>

// What writes cut short by a kill or a power cut leave behind, and how a
// later start tells that no living writer is at them: the settings' lock
// file, the temporaries beside the settings file and the autosave files,
// and folders kept aside that were left without a file.
class StaleFiles
{
public:
    // Removes the lock file at `path` (as QSettings makes it) when no living
    // process holds it: none keeps it locked, and it names no process, or
    // one of this host that is gone. Qt itself waits up to 30 s before it
    // takes over a fresh one that names no process. True when removed.
    static bool clearLock(const QString &path);

    // The lock of the settings file and Qt's own lock for taking over a
    // stale one, each when no living process holds it.
    static void clearSettingsLock(const QString &settingsFile);

    // Clears a stale lock of the settings as above, then removes the
    // temporaries of the settings file's own writes, while no process but
    // this one can write it (its lock is held meanwhile).
    static void removeSettingsTemporaries(const QString &settingsFile);

    // Removes, in the autosave folder `dir` and in the folders kept aside
    // there (which may hold a copy of the settings file), the temporaries of
    // writes not touched for `idleSeconds`, then the kept folders left empty.
    // A kept folder that holds a file is left as it is. Only for a run that
    // knows no other run of its own writes there.
    static void removeSessionTemporaries(const QString &dir, const QString &settingsFile, int idleSeconds);
};

#endif
