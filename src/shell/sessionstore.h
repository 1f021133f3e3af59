#ifndef QVN_SESSIONSTORE_H
#define QVN_SESSIONSTORE_H

#include "common/boundedwait.h"
#include "shell/keptnotes.h"
#include "shell/pendingchoice.h"
#include "shell/sessionstamp.h"

#include <QByteArray>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FolderHold;
class PlaceHold;
class QSettings;
class RunMark;
class SessionCopies;
class SessionFolder;
class SessionLock;

// Where a run keeps the session, and what it may write, keep aside or
// remove there, without a window. "The place" is where the session is kept:
// the settings keys and the autosave files of the stored working directory
// (else of the data folder). The code follows this table and no other rule:
//
//  run       | writes                  | keeps aside first        | removes
//  ----------+-------------------------+--------------------------+--------------------
//  holder    | the place and the       | after a take-over, once: | once the place took
//  (holds    | settings; its choices   | what the place holds     | a later save of its
//  .qvnplace | (a folder chosen is the | that it did not write,   | session: the folder
//  locked)   | place at once)          | where it was when taken  | it made; with the
//            |                         | and in the data folder   | copies' lock, the
//            |                         | too; a folder chosen that| folders kept aside
//            |                         | another run wrote: what  | of its own saves
//            |                         | that run left there      |
//  unlocked  | the place, over its own | nothing: the first save  | as the holder
//  (no lock  | saves and what its      | not its own found there  |
//  had, no   | start brought back      | makes it an apart run    |
//  other run |                         |                          |
//  at start, |                         |                          |
//  or none   |                         |                          |
//  told)     |                         |                          |
//  apart     | a folder of its own: one| what another run left in | the folder it made,
//  (any      | it made, or a working   | a folder chosen, before  | once a later save of
//  other)    | directory chosen that   | its first save there     | its session is in
//            | is not the place, asked |                          | the folder it chose,
//            | at every save; never    |                          | another it made or
//            | the place, the data     |                          | the place (then as
//            | folder or a folder      |                          | the holder)
//            | another run holds       |                          |
//  a start   | when it writes the      | copies its restore       | temporaries of cut
//            | place: the keys (the    | leaves out, or the last  | writes where no
//            | session its restore     | session when it brings   | other run writes:
//            | brings back, or none:   | none back (when it writes| the data folder and
//            | "problem" emptied) and  | the place); the place's  | the working directory
//            | preferences the files   | files, at the first save,| when alone, the
//            | kept while the settings | while another live run   | working directory no
//            | could not               | holds their folder       | other run holds, the
//            |                         | (never settled)          | folders it names
//
// A run writes over or removes a session's files only when they are its own
// save (by stamp: save number and digests, never by number or problem text
// alone) or a kept folder holds them byte for byte. It removes a folder only
// while no other run holds it and no start named it, and never a working
// directory. Folders kept aside are listed in ".qvnkept"; a start names each
// one no run holds, never the place, and a folder named is the researcher's:
// no run writes into or removes it unless it is chosen as working directory.
// A folder the list cannot take (a read-only data folder) is promised to no
// start: the log and the quit name it. A folder is one folder however its
// path is spelled (FolderIdentity). A lock on a file that no longer bears
// the name .qvnplace (removed, replaced) is no hold. The claims (a quit, an
// end by signal, a choice of working directory) take the place once no run
// holds it; a run writes only the preferences it changed.
class SessionStore
{
public:
    // A tick; a claim (a quit, an end by signal, an answer at the start);
    // a choice of working directory: a claim that never waits beyond a
    // moment for another run's lock.
    enum class SaveKind { Tick, Claim, Choice };
    enum class LogKind { Error, Kept };
    using Log = std::function<void(const QString &, LogKind)>;

    // The session on the boards, as a save writes it.
    struct Board {
        QString problemText; // the problem file's text
        QString graphText;   // the graph string
        QByteArray graphFile; // the graph autosave file
        // What tells it from another copy's session, layout included.
        QByteArray print() const;
        // The same as the settings keys tell it, without the layout.
        QByteArray keysPrint() const;
    };
    // Where a save kept the session, and why the settings could not take it.
    struct SaveResult {
        QString filesIn; // the folder that took both files; empty when none did
        QStringList filesFailed; // when none did, each file not written and why
        QString settingsFault;
        // A tick that found the lock taken: tried again later.
        bool waiting = false;
        // Saved apart from the place: the settings took nothing of it.
        bool apart = false;
    };

    explicit SessionStore(QSettings &settings);
    ~SessionStore();
    SessionStore(const SessionStore &) = delete;
    SessionStore &operator=(const SessionStore &) = delete;

    // Where the lines for the log go.
    void setLog(const Log &log)
    {
        logLine = log;
        choice.setLog([log](const QString &line, bool fault) { log(line, fault ? LogKind::Error : LogKind::Kept); });
    }
    // Called with true when a save or the start waits for the lock beyond a
    // moment, with false when the wait is over.
    void setWaitShown(const std::function<void(bool)> &shown) { waitShown = shown; }

    // The per-user data folder, made when missing.
    static QString dataFolder();
    static bool writable(const QString &dir);
    QString workingDirectory() const { return wd; }
    // The working directory, else the data folder.
    QString autosaveFolder() const;
    // Where copies are kept aside: beside a working directory that is itself
    // a folder kept aside, in it otherwise, while it takes files; else the
    // data folder.
    QString keptParent() const;
    QSettings &store() { return settings; }
    bool reloadFlag() const { return reload; }
    // The flag as the start reads it (a restore cut short stands for a
    // ticked preference).
    void setReloadFlag(bool on) { reload = on; }

    // The lock on the copies, waited for with the wait shown.
    std::unique_ptr<SessionLock> lockCopies();
    // A moment: as long as a tick or a choice of working directory waits
    // for another run's lock.
    static constexpr int momentMs = 300;
    // A start or a quit (or, for a moment, a choice of working directory):
    // from now on, every wait for another run's lock (on the copies, on the
    // settings) shares one bounded wait, shown once.
    void beginBoundedWait(int ms = 10000);
    // The start is over: a preference chosen from now on waits for no lock.
    void endBoundedWait() { waitLeft.setRemainingTime(0); }
    // Whether nothing is left of it (spent on another run's lock, say).
    bool boundedWaitOver() const { return boundedWaitLeft() == 0; }
    // The start, under the lock: what this run found, its preferences, its
    // save numbers, the run mark and the temporaries of writes cut short
    // once no other run may be writing them. Gives the folders kept aside to
    // name (each "folder: what" in `lines`), now marked as named.
    QStringList begin(const SessionCopies &copies, int staleAfterSeconds, QStringList *lines);
    // Once the warning that named them was seen, they leave the list.
    void forgetNamed(const QStringList &folders);
    // Whether the "restoring" mark names another run, open now, whose start
    // is bringing the session back.
    bool restoringElsewhere() const;
    // Whether the last lock asked for was had.
    bool lockHad() const { return lastLockHad; }
    // Whether this run writes where the session is kept (see the table):
    // it holds the place, or no lock can be had and it may write unlocked.
    bool writesPlace() const;
    // Whether this run holds the lock on the place.
    bool holdsPlace() const;
    // Takes the place when no other run holds it (a start, a claim); true
    // when this run holds it.
    bool takePlace();
    // Holds the folder this run writes the place's files in.
    void holdPlaceFolder(const QString &folder);
    // After the run's last save (its quit): the place is free for another
    // run, and this one writes only its own folder from now on.
    void leavePlace();

    // The reload preference the researcher chose in this run: no other
    // run's value stands in for it, and it waits for the next write of the
    // settings, whichever run holds the place (see PendingChoice).
    void chooseReload(bool on)
    {
        reload = on;
        choice.choose(QStringLiteral("reload"), on);
    }
    // Another preference chosen (the working directory, by the run that
    // writes the place), waiting as the reload preference does.
    void choose(const QString &key, const QVariant &value) { choice.choose(key, value); }
    // The choices still waiting written, when the settings' lock is free;
    // only a claim waits for it, what is left of the bounded wait.
    void keepChoices(SaveKind kind)
    {
        if (choice.pending() && !settingsLockedElsewhere(kind == SaveKind::Claim ? boundedWaitLeft() : 0))
            syncSettings();
    }
    // For the quit: what the researcher chose that could not be saved, and why.
    QString choiceUnsaved() const { return choice.unsaved(); }
    // The boards took another session in place of the one saved so far
    // (opened from a working directory chosen): no copy saved so far is an
    // earlier save of it, and a folder of the run's own keeps the one left.
    void replaceSession();
    // Why this run may not choose `dir` as working directory, or an empty
    // text. The per-user data folder is the place's alone (its files are a
    // copy of the session that every start reads, its side file the
    // preferences): only the run that writes the place chooses it. Asked as a
    // claim: the place is taken when no other run holds it.
    QString refusedChoice(const QString &dir);
    // For the quit: the folders this run kept a session in that no start
    // will name, for the list of folders kept aside could not take them, and
    // what each holds; empty when there are none.
    QString unnamedFolders() const;
    // Where this run's session is saved now.
    QString savedIn() const { return writesPlace() || apartIn.isEmpty() ? autosaveFolder() : apartIn; }
    // The working directory chosen; the files found there (the stamps they
    // hold) are outranked by the next save.
    void chooseWorkingDirectory(const QString &dir, const SessionFolder &found);
    // Whether a write of the settings goes through now: no other run holds
    // their lock once what is left of the bounded wait is over.
    bool mayWriteSettings();
    // Writes the settings; gives why they could not be written, or an empty
    // text. While another run holds the settings' lock, waits what is left of
    // the bounded wait, and writes nothing when it is over.
    QString syncSettings();

    // A copy brought back or opened by the run that writes where the
    // session is kept: its own from now on. Another run's restore makes no
    // copy its own: the run that wrote it may still be working on it.
    void adopt(const SessionStamp &copy);
    // The keys stored by the start: this run's own.
    void adoptKeys(const SessionStamp &keys) { ownKeys.insert(keys.text()); }
    // Copies a restore left out are stored as older than the one it brings back.
    void outrankLeftOut() { ++saveCounter; }
    qint64 counter() const { return saveCounter; }

    // Saves the board: see the table above.
    SaveResult save(const Board &board, SaveKind kind);
    // Whether a folder chosen as working directory holds the files of a
    // session other than the board's (or than this run saved there).
    bool holdsOtherSession(const SessionFolder &folder, const Board &board) const;
    // Keeps aside the files `from` holds, in the folder `kept` (beside
    // `from` when that is itself a folder kept aside), unless another folder
    // kept aside there holds that very save; gives the folder that keeps
    // them, or an empty text and why in `why`.
    QString keepFilesAside(const QString &from, const QString &kept, QString &why);

    // A failed autosave has been said since the last one that succeeded.
    bool autosaveFailureTold = false;
    // Settings that could not be written have been said since they last could.
    bool settingsFailureTold = false;
    // The settings file as this run found it, before its first write.
    QByteArray settingsAtStart;
    // The reload preference another run chose since this one last saved:
    // set by a save, for the window to show it.
    bool reloadChangedElsewhere = false;

    static QString settingsNotSaved(const SaveResult &result);
    // Says in the log, once until the settings can be written again, that a
    // save could not write them.
    void logSettingsFault(const SaveResult &result);

    // The keep-aside rules of a restore; see the definitions.
    QStringList keepUnrestored(const SessionCopies &copies, const Board *board, bool settingsWritable,
                               bool &keptHeld);

private:
    void log(const QString &line, LogKind kind) const;
    // Whether another living run holds the settings' lock after waiting up
    // to waitMs (shown past a moment); a lock no one holds is cleared.
    bool settingsLockedElsewhere(int waitMs);
    int boundedWaitLeft() const;
    QString settingsLockFault() const;
    // The stamp of the copy dir's files hold now; unset when they hold none.
    static SessionStamp knownCopy(const QString &dir);
    // Every save of the session into a folder, wherever it is: another
    // session found there kept aside first (keepOtherAside) unless what the
    // folder holds is `settled` (the place's, for the run that holds it),
    // then the files (writeAutosaves); gives "path: why" of each file the
    // folder did not take.
    QStringList writeSession(const QString &dir, const Board &board, const SessionStamp &stamp,
                             const QString &sideWd, bool settled);
    // Both autosave files and their side file into dir; gives "path: why"
    // of each file the folder did not take.
    QStringList writeAutosaves(const QString &dir, const Board &board, const SessionStamp &stamp,
                               const QString &sideWd);
    // The folder whose autosave files are where the session is kept, as the
    // settings name it now (whichever run wrote them), whether it takes files
    // or not; the data folder, which stands in for it, is the place's too.
    QString storedPlace() const;
    // Where folders are kept aside for a working directory.
    static QString keptParentFor(const QString &dir);
    // What the place holds (the keys and the files of `folders`, the first
    // the one the save writes), kept aside once by a run that took it over.
    bool keepPlaceAside(const QByteArray &settingsBytes, const QList<SessionFolder> &folders);
    SaveResult saveApart(const Board &board, int waitMs);
    // The working directory chosen, when it may take an apart save now
    // (held by no other run, not the place); else empty, and why in `why`.
    QString chosenNow(QStringList &why);
    // The folder this run made for its session while it is still its own;
    // else one made now in `parent` (and why the earlier one went in `why`);
    // empty when none can be made.
    QString madeNow(const QString &parent, QStringList &why);
    // Lists `folder` for the next start to name (KeptNotes::add); where the
    // list cannot be written, says so on the log, once, and keeps it for the
    // quit to say again (no start will name it). False then.
    bool listKept(const QString &folder, const QString &what, KeptNotes::State state);
    // Lets go of a folder this run held; while it held it alone, no run
    // writes there, and the temporaries a kill left there go first.
    void letGo(std::unique_ptr<FolderHold> &hold);
    // Drops the hold on the folder made; its files (those this run wrote)
    // and the folder go, while no other run holds it and no start named it.
    void dropMade();
    void dropOwnCopy(const QString &folder, bool remove, bool forget, FolderHold *hold);
    // Keeps aside, unless this run wrote them, they hold the board's
    // session or a folder kept aside holds them, the files another run left
    // in dir (listed for the next start to name); false, said once with
    // `otherwise`, when they could not be.
    bool keepLeftBehind(const QString &dir, const Board *board, const QString &otherwise);
    // Whether the folder's files hold, whole or in part, anything but this
    // run's last save there and the board's session.
    bool othersIn(const SessionFolder &found, const Board *board) const;
    // Before the board's save goes into dir: the files there that are not
    // this run's last save there (nor, with a board, that very session) are
    // kept aside, listed for the next start to name; false, with why, when
    // they could not be, and nothing may be written there.
    bool keepOtherAside(const QString &dir, const Board *board, QString &why);
    // Folders kept aside from this run's earlier saves, which the save just
    // made outdates, go while no start named them; called only under the
    // copies' lock, which a start holds while it names folders.
    void dropOutdatedKept();
    // The folders that keep no copy for good, whatever they hold: `besides`
    // and those this run autosaves into or may remove.
    QStringList notKeptIn(const QString &besides) const;
    bool ownSettingsCopy(const QString &file) const;
    // Whether the folder's files are, whole or in part, this run's last save there.
    bool lastWrittenHere(const SessionFolder &folder) const;

    QSettings &settings;
    Log logLine;
    std::function<void(bool)> waitShown;
    QString wd;
    bool reload = false;
    // The researcher's choices the settings have not taken yet.
    PendingChoice choice;
    // The counter of the last save this run made or brought back; every copy
    // of the session is stamped with the one it was saved at.
    qint64 saveCounter = 0;
    // The stamps (as text) of the copies this run wrote or brought back, and
    // of the keys it wrote.
    QSet<QString> ownCopies;
    QSet<QString> ownKeys;
    // The stamps of every copy this run began to write, whole or not.
    QSet<QString> ownAttempts;
    // Held while this run writes where the session is kept.
    std::unique_ptr<PlaceHold> placeHold;
    // No other run was open at the start: without a lock to be had, this run
    // writes the place until it finds another run's save there.
    bool unlockedAlone = false;
    // The folder it writes the files in then (but the data folder): no run
    // autosaves apart into it, nor does a start name it.
    std::unique_ptr<FolderHold> placeFolderHold;
    // Taken after the start: the next save first keeps aside what the place
    // holds, also in the folder it was in when taken.
    bool tookOver = false;
    QString takenPlace;
    // Where an apart run saves (see the table), each the folder its hold
    // names: the working directory it chose, held from the choice on while
    // it is not the place, and a folder it made for the times that one may
    // not take its saves (none until then).
    std::unique_ptr<FolderHold> chosenHold;
    QString chosenFolder() const;
    std::unique_ptr<FolderHold> madeHold;
    QString madeFolder() const;
    // The folder the last apart save went to.
    QString apartIn;
    // Held while the run lasts; taken at start, when stale files are cleared.
    std::unique_ptr<RunMark> runMark;
    // How long a temporary stays untouched before it counts as left by a kill.
    int staleSeconds = 60;
    // The folders this run kept a session in that the list could not take,
    // each with what it holds.
    QList<QPair<QString, QString>> unlisted;
    bool lastLockHad = true;
    // Since when (BoundedWait::now()) ticks find the lock taken, said once;
    // -1 once it is had.
    qint64 lockBusySince = -1;
    bool saving = false;
    // What is left of the wait a start or a quit allows.
    BoundedWait::Deadline waitLeft;
};

#endif
