#ifndef QVN_STALEFILES_H
#define QVN_STALEFILES_H

#include <QString>

// What writes cut short by a kill or a power cut leave behind, and how a
// later start tells that no living writer is at them: the settings' lock
// file, and the temporaries of the program's own writes. Only files the
// program can tell it made are removed: the temporaries its save files name
// (CountedSaveFile::isTemporary) and the one a settings write noted in its
// lock; never a file of another user, never a symbolic link nor what one
// leads to, and no folder. The folders on the way to a file are taken as
// named, links among them: the notes name the folders the researcher chose,
// as they were reached.
class StaleFiles
{
public:
    // Removes the lock file at `path` (as QSettings makes it) when no living
    // process holds it: none keeps it locked, and it names no process, or
    // one of this host that is gone; and with it the temporary the write
    // that held it noted there. Qt itself waits up to 30 s before it takes
    // over a fresh one that names no process. True when removed.
    static bool clearLock(const QString &path);

    // The lock of the settings file and Qt's own lock for taking over a
    // stale one, each when no living process holds it.
    static void clearSettingsLock(const QString &settingsFile);

    // Clears a stale lock of the settings as above, then removes the
    // temporaries of the program's save files in the settings folder that
    // no writer holds and no one touched for `idleSeconds`.
    static void removeSettingsTemporaries(const QString &settingsFile, int idleSeconds);

    // The same in the autosave folder `dir` and in the folders kept aside
    // there that no run holds (the folders themselves stay, whatever they
    // hold). Only for a run that knows no other run of its own writes there.
    static void removeSessionTemporaries(const QString &dir, int idleSeconds);

    // Removes the temporaries that the notes in the data folder `dir` name
    // (TemporaryNote) where no living run holds the note, wherever they are:
    // each that is still the program's (named as its temporaries are, with
    // the note's digits; a regular file of this user's, no link; held by no
    // writer). Then the notes go; one still being written is left for
    // `idleSeconds`. Says, for the log, what it removed and what it could
    // not, with why.
    static QStringList removeNotedTemporaries(const QString &dir, int idleSeconds);
};

#endif
