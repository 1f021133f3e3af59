#ifndef QVN_STALEFILES_H
#define QVN_STALEFILES_H

#include <QString>

// What writes cut short by a kill or a power cut leave behind, and how a
// later start tells that no living writer is at them: the settings' lock
// file.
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
};

#endif
