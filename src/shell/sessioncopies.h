#ifndef QVN_SESSIONCOPIES_H
#define QVN_SESSIONCOPIES_H

#include "shell/sessionfolder.h"
#include "shell/sessionstamp.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

// Every kept copy of the last session, as a start finds them: the settings
// keys "problem" and "graph" with their stamp "autosave", and the autosave
// files of the working directory and of the data folder. Gives the
// preferences of the newest save that kept them (a settings file that could
// not be written, or is lost or damaged, leaves newer ones in a side file),
// and the newest whole copy.
class SessionCopies
{
public:
    enum KeysState { NoKeys, Legacy, Whole, Damaged, Unreadable, Empty };

    // `settingsAtStart`: the settings file's bytes before this run wrote it.
    SessionCopies(QSettings &settings, const QString &dataFolder, const QByteArray &settingsAtStart = QByteArray());

    // The folder copy to bring back: the newest whole one, unless the keys
    // hold a newer whole copy; -1 when no folder holds one.
    int newestFolder() const;
    // Whether the keys or a dated folder hold anything to bring back.
    bool anythingStored() const;
    // "path: reason" of each copy that is damaged or cannot be read: the
    // keys, then the files. A copy that matches no stamp yet holds the
    // session brought back (its problem file's bytes and its graph string)
    // was written by an earlier release, which keeps no stamps.
    QStringList faults(const QByteArray &problemBack = QByteArray(), const QString &graphBack = QString()) const;
    // The copy a restore would bring back as its two autosave files, with
    // the save it dates from; false when no copy holds a problem.
    bool newestCopy(QByteArray &problem, QByteArray &graph, qint64 &counter) const;
    // Writes that copy, stamped, into the new folder `kept`; one from the
    // keys also keeps the settings file as it is, whatever this build can
    // read of it. Gives why it could not, or an empty text.
    QString keepNewestAside(const QString &kept) const;
    // The keys' session as its two autosave files: the graph file of a
    // folder when it holds the stored graph (for its layout).
    void keysAsFiles(QByteArray &problem, QByteArray &graph) const;
    // Writes the settings file as it was before this run wrote it into the
    // folder `kept`; gives why it could not, or an empty text.
    QString keepSettingsFile(const QString &kept) const;
    // Leaves out the copy a restore would bring back, and any other copy of
    // the same save, so that the next newest is the one brought back.
    void leaveOutNewest();

    // The preferences, and whether a side file held newer ones than the keys.
    QString wd;
    bool reload = false;
    bool preferencesFromFiles = false;
    // The highest save counter any copy holds.
    qint64 newestCounter = -1;

    QString settingsFile;
    QByteArray settingsBytes;
    QString problemKey;
    QString graphKey;
    QString stampKey;
    KeysState keys = NoKeys;
    SessionStamp keysStamp;

    // The working directory (when it exists), then the data folder.
    QList<SessionFolder> folders;
    // "path: reason" of each copy left out because this build cannot load
    // it; listed first among the faults.
    QStringList unloadable;
};

#endif
