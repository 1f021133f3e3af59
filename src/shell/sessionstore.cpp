#include "shell/sessionstore.h"

#include "common/boundedwait.h"
#include "common/cappedread.h"
#include "common/fileowner.h"
#include "common/settingsformat.h"
#include "common/writefailure.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "shell/folderhold.h"
#include "shell/folderidentity.h"
#include "shell/keptnotes.h"
#include "shell/placehold.h"
#include "shell/runmark.h"
#include "shell/sessioncopies.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shell/stalefiles.h"
#include "shell/unrestoredcopies.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {
// Set while a restore runs: found at start, the last start stopped in it.
const char *const restoringKey = "restoring";
// A tick waits no longer than this for the lock: the window stays live, and
// the tick is tried again a moment later.
constexpr int tickWaitMs = SessionStore::momentMs;

QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
}

// The keys of a settings file's bytes.
QSettings::SettingsMap keysOf(QByteArray bytes)
{
    QSettings::SettingsMap map;
    QBuffer buffer(&bytes);
    if (buffer.open(QIODevice::ReadOnly))
        SettingsFormat::read(buffer, map);
    return map;
}

} // namespace

QByteArray SessionStore::Board::print() const
{
    return SessionFolder::filesPrint(problemText.toLatin1(), graphFile);
}

QByteArray SessionStore::Board::keysPrint() const
{
    return SessionFolder::sessionPrint(problemText.toLatin1(), graphText);
}

SessionStore::SessionStore(QSettings &settings)
    : settings(settings)
{
}

SessionStore::~SessionStore() = default;

void SessionStore::log(const QString &line, LogKind kind) const
{
    if (logLine)
        logLine(line, kind);
}

QString SessionStore::dataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    FileOwner::makePath(data);
    return data;
}

bool SessionStore::writable(const QString &dir)
{
    return QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

// One place for the autosave files, whatever folder the dialogs remember: the
// working directory, else the data folder. A working directory that cannot be
// written keeps its place; each autosave tries it again.
QString SessionStore::autosaveFolder() const
{
    return wd.isEmpty() ? dataFolder() : wd;
}

// Beside a folder kept aside, never inside it.
QString SessionStore::keptParentFor(const QString &dir)
{
    return SessionFolder::isKeptName(dir) ? QFileInfo(dir).absolutePath() : dir;
}

QString SessionStore::keptParent() const
{
    if (writable(wd)) {
        const QString parent = keptParentFor(wd);
        if (writable(parent))
            return parent;
    }
    return dataFolder();
}

void SessionStore::beginBoundedWait(int ms)
{
    waitLeft.setRemainingTime(qMin(ms, SessionLock::longestWaitMs));
}

int SessionStore::boundedWaitLeft() const
{
    return int(qBound<qint64>(0, waitLeft.remainingTime(), SessionLock::longestWaitMs));
}

std::unique_ptr<SessionLock> SessionStore::lockCopies()
{
    bool shown = false;
    std::unique_ptr<SessionLock> lock(
        new SessionLock(dataFolder(), boundedWaitLeft(), [this, &shown] {
            if (waitShown) {
                waitShown(true);
                shown = true;
            }
        }));
    if (shown)
        waitShown(false);
    lastLockHad = !lock->busy();
    return lock;
}

QStringList SessionStore::begin(const SessionCopies &copies, int staleAfterSeconds, QStringList *lines)
{
    const QString data = dataFolder();
    wd = copies.wd;
    staleSeconds = staleAfterSeconds;
    runMark.reset(new RunMark(data));
    // The run that held the place is gone: what it left is settled by this
    // start's restore (brought back, kept aside, or left by the researcher's
    // preference), which makes the copy it brings back this run's own. So
    // it is when no lock can be had and no other run is open, or none can
    // be told (the mark cannot be had either: the session is kept where it can be).
    unlockedAlone = runMark->alone() || !runMark->held();
    if (takePlace())
        holdPlaceFolder(writable(wd) ? wd : data);
    // Another live run holds the folder the place is kept in (one that wrote
    // there without the lock, or whose lock file went): what the place holds
    // may be its session, kept aside by the first save, never settled.
    tookOver = placeFolderHold && !placeFolderHold->alone();
    if (tookOver)
        log(QStringLiteral("Another run of the program is open and holds ") + placeFolderHold->folder()
                + QStringLiteral(", where the session is kept: the session brought back may be that run's, and "
                                 "this run's first save keeps it aside."),
            LogKind::Kept);
    // Never the folder the session is kept in, whatever its line says.
    const QStringList toName = KeptNotes::takeToName(data, lines, {wd});
    // Temporaries of writes a kill cut short, in each folder no other run
    // may be writing: the data folder and the working directory when no
    // other run is open, the working directory too when no other run holds
    // it, and the folders named, which no run holds.
    QStringList swept = toName;
    if (runMark->alone())
        swept << data;
    if (runMark->alone() || (placeFolderHold && placeFolderHold->alone()))
        swept << wd;
    for (const QString &dir : swept)
        if (!dir.isEmpty())
            StaleFiles::removeSessionTemporaries(dir, staleAfterSeconds);
    reload = copies.reload;
    saveCounter = qMax<qint64>(copies.newestCounter, 0);
    // Kept by the files while the settings could not keep them: the keys
    // take them again, so that their next stamp dates them rightly.
    if (copies.preferencesFromFiles && writesPlace() && mayWriteSettings()) {
        if (readText(settings, "wd") != wd)
            settings.setValue(QStringLiteral("wd"), wd);
        settings.setValue(QStringLiteral("reload"), reload);
    }
    return toName;
}

void SessionStore::forgetNamed(const QStringList &folders)
{
    const SessionLock named(dataFolder(), tickWaitMs);
    KeptNotes::remove(dataFolder(), folders);
}

bool SessionStore::restoringElsewhere() const
{
    const QString mark = settings.value(QLatin1String(restoringKey)).toString();
    const int at = mark.indexOf(QLatin1Char('@'));
    bool ok = false;
    const qint64 pid = mark.left(at).toLongLong(&ok);
    if (at <= 0 || !ok || pid <= 0 || pid == qint64(::getpid()) || mark.mid(at + 1) != QSysInfo::machineHostName()
        || !runMark || runMark->alone())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool SessionStore::takePlace()
{
    if (!placeHold || !placeHold->held()) {
        // Said once: the hold this one replaces failed the same way.
        const bool faultTold = placeHold && !placeHold->fault().isEmpty();
        placeHold.reset(new PlaceHold(dataFolder()));
        if (placeHold->held() && !tookOver)
            takenPlace = storedPlace();
        tookOver = tookOver || placeHold->held();
        if (!placeHold->fault().isEmpty() && !faultTold)
            log(QStringLiteral("Cannot lock ") + placeHold->fault()
                    + (writesPlace()
                           ? QStringLiteral(": no other run of the program was open at this run's start, so it "
                                            "writes where the session is kept without the lock, over its own saves "
                                            "only; once another run has saved there, this run's session is "
                                            "autosaved in a folder of its own.")
                           : QStringLiteral(": another run of the program is open, and this run cannot tell "
                                            "whether it writes where the session is kept. The session a start "
                                            "brings back may be that run's; this run's session is autosaved in a "
                                            "folder of its own, never where the session is kept.")),
                LogKind::Error);
    }
    return writesPlace();
}

void SessionStore::adopt(const SessionStamp &copy)
{
    if (writesPlace() && !tookOver)
        ownCopies.insert(copy.text());
}

void SessionStore::leavePlace()
{
    unlockedAlone = false;
    placeHold.reset();
    placeFolderHold.reset();
}

void SessionStore::holdPlaceFolder(const QString &folder)
{
    if (placeFolderHold && placeFolderHold->held() && FolderIdentity::same(folder, placeFolderHold->folder()))
        return;
    letGo(placeFolderHold);
    // The data folder carries the lock on the copies: never held so.
    if (!FolderIdentity::same(folder, dataFolder()))
        placeFolderHold.reset(new FolderHold(folder));
}

bool SessionStore::holdsPlace() const
{
    return placeHold && placeHold->held();
}

bool SessionStore::writesPlace() const
{
    // A lock that cannot be had for another reason than another run's hold
    // names no other run; only a run that was alone at its start may take
    // the place without it.
    return holdsPlace() || (placeHold && !placeHold->heldElsewhere() && unlockedAlone);
}

QString SessionStore::storedPlace() const
{
    QByteArray bytes;
    if (CappedRead::read(settings.fileName(), Problem::maxAutosaveSize + Graph::maxFileSize, bytes) != CappedRead::Read)
        bytes.clear();
    const QString stored = keysOf(bytes).value(QStringLiteral("wd")).toString();
    return stored.isEmpty() ? dataFolder() : stored;
}

bool SessionStore::lastWrittenHere(const SessionFolder &folder) const
{
    if (folder.copy.isSet() && ownCopies.contains(folder.copy.text()))
        return true;
    // A save of this run that the folder took only in part.
    SessionStamp newest;
    for (const SessionStamp &stamp : folder.stamps)
        if (stamp.counter > newest.counter)
            newest = stamp;
    return folder.sideState == SessionFolder::SideRead && newest.isSet() && ownAttempts.contains(newest.text());
}

bool SessionStore::settingsLockedElsewhere(int waitMs)
{
    const QString lock = settings.fileName() + QStringLiteral(".lock");
    const BoundedWait waited(waitMs);
    bool shown = false;
    for (;;) {
        // Cleared when no living run holds it: what stays is held.
        StaleFiles::clearSettingsLock(settings.fileName());
        if (!QFileInfo::exists(lock) || waited.over())
            break;
        if (!shown && waited.elapsed() >= 200 && waitShown) {
            waitShown(true);
            shown = true;
        }
        waited.pause(10);
    }
    if (shown)
        waitShown(false);
    const bool held = QFileInfo::exists(lock);
    // Waited for once: the rest of this start or quit goes on without waiting.
    if (held)
        waitLeft.setRemainingTime(0);
    return held;
}

bool SessionStore::mayWriteSettings()
{
    return !settingsLockedElsewhere(boundedWaitLeft());
}

QString SessionStore::settingsLockFault() const
{
    return QStringLiteral("another run of the program holds their lock (") + settings.fileName()
           + QStringLiteral(".lock)");
}

QString SessionStore::syncSettings()
{
    if (settingsLockedElsewhere(boundedWaitLeft())) {
        choice.waiting(settingsLockFault());
        return settingsLockFault();
    }
    choice.putInto(settings);
    SettingsFormat::takeWriteError();
    settings.sync();
    // A store keeps the first error it met for good: a fresh one on the same
    // file says how this write went (it writes what is still pending).
    QSettings check(settings.fileName(), settings.format());
    check.sync();
    if (check.status() == QSettings::NoError) {
        choice.written();
        return QString();
    }
    QString why = SettingsFormat::takeWriteError();
    if (why.isEmpty())
        why = SettingsFormat::whyUnwritten(check);
    if (why.isEmpty())
        why = QStringLiteral("the file could not be written");
    why += QStringLiteral(" (") + WriteFailure::fileNamed(check.fileName()) + QStringLiteral(")");
    choice.waiting(why);
    return why;
}

void SessionStore::logSettingsFault(const SaveResult &result)
{
    if (result.settingsFault.isEmpty()) {
        settingsFailureTold = false;
    } else if (!settingsFailureTold) {
        settingsFailureTold = true;
        log(settingsNotSaved(result), LogKind::Error);
    }
}

QString SessionStore::settingsNotSaved(const SaveResult &result)
{
    QString text = QStringLiteral("settings could not be saved: ") + result.settingsFault;
    if (!result.filesIn.isEmpty())
        text += QStringLiteral("; the session is kept in ") + Problem::autosavePath(result.filesIn)
                + QStringLiteral(", ") + Graph::autosavePath(result.filesIn);
    return text;
}

// Read afresh at each save: another run on the same settings may have
// written the folder since.
SessionStamp SessionStore::knownCopy(const QString &dir)
{
    return SessionFolder(dir).copy;
}

QStringList SessionStore::writeAutosaves(const QString &dir, const Board &board, const SessionStamp &stamp,
                                         const QString &sideWd)
{
    // The side file first, naming the copy the folder holds and the one it
    // is about to hold: cut short anywhere, the folder keeps one of them whole.
    QList<SessionStamp> stamps;
    const SessionStamp held = knownCopy(dir);
    if (held.isSet() && held.counter != stamp.counter)
        stamps << held;
    stamps << stamp;
    ownAttempts.insert(stamp.text());
    const auto failure = [](const QString &path, const QString &why) {
        const QString named = WriteFailure::fileNamed(path);
        return why.isEmpty() ? named : named + QStringLiteral(" (") + why + QLatin1Char(')');
    };
    QString why;
    // Without its side file neither autosave file is written.
    if (!SessionFolder::writeSide(dir, saveCounter, reload, sideWd, stamps, &why))
        return {failure(Problem::autosavePath(dir) + QStringLiteral(", ") + Graph::autosavePath(dir), why)};
    QStringList failed;
    const QString unwritten = SessionFolder::writePair(dir, board.problemText.toLatin1(), board.graphFile, &why);
    if (!unwritten.isEmpty())
        failed << failure(unwritten, why);
    if (failed.isEmpty()) {
        ownCopies.insert(stamp.text());
        // The settings file kept beside a session kept aside goes with that
        // session, once the folder, chosen as working directory, takes a save.
        const QFileInfo keptSettings(QDir(dir).filePath(QFileInfo(settings.fileName()).fileName()));
        if (SessionFolder::isKeptName(dir) && keptSettings.isFile() && !keptSettings.isSymLink())
            QFile::remove(keptSettings.filePath());
    }
    return failed;
}

QStringList SessionStore::writeSession(const QString &dir, const Board &board, const SessionStamp &stamp,
                                       const QString &sideWd, bool settled)
{
    // Another session there (left by another run, or by the boards: opened
    // from a working directory chosen, said to stay saved) is kept aside
    // first; nothing is written over it when it cannot be.
    QString why;
    if (!settled && !keepOtherAside(dir, &board, why))
        return {dir + QStringLiteral(" (the session saved there could not be kept aside: ") + why + QLatin1Char(')')};
    return writeAutosaves(dir, board, stamp, sideWd);
}

bool SessionStore::holdsOtherSession(const SessionFolder &folder, const Board &board) const
{
    if (!folder.holdsFiles())
        return false;
    // This run's own save there, or the folder it saves in anyway.
    if ((folder.copy.isSet() && ownCopies.contains(folder.copy.text()))
        || FolderIdentity::same(folder.dir, autosaveFolder()))
        return false;
    return folder.sessionPrint() != board.print();
}

QString SessionStore::keepFilesAside(const QString &from, const QString &kept, QString &why)
{
    // Kept once: another folder that already holds these very files serves.
    const SessionFolder found(from);
    const QString already =
        SessionFolder::keptAlready(QFileInfo(kept).absolutePath(), found.problem, found.graph, notKeptIn(from));
    if (!already.isEmpty())
        return already;
    why = SessionFolder::copyAside(from, kept);
    if (!why.isEmpty())
        return QString();
    return kept;
}

QStringList SessionStore::notKeptIn(const QString &besides) const
{
    return {besides, chosenFolder(), madeFolder()};
}

// Only the run the table lets write the place writes there: the keys
// and the files each hold the session whole, stamped with one new save
// counter, above that of every copy any run saved there. The keys reach
// the disk first, so a run cut short between the two leaves the newer copy
// in the keys. Files the working directory cannot take go to the data
// folder, which the next start also reads; wd and "wd" stay as they are. The
// data folder's side file keeps the preferences whatever folder took the
// files. Each failure is said once, not at every tick, until a write
// succeeds again.
SessionStore::SaveResult SessionStore::save(const Board &board, SaveKind kind)
{
    SaveResult result;
    // Asked while a save waits for the lock (an end signal heard then): the
    // save under way keeps the board.
    if (saving) {
        result.waiting = true;
        return result;
    }
    struct Saving {
        bool &flag;
        ~Saving() { flag = false; }
    } under{saving = true};
    const QString data = dataFolder();
    // A claim takes the place once the run that held it is gone; until then
    // (and at every tick) a run that does not hold it writes a folder of its
    // own. A run that writes without the lock asks for it at every save.
    if (kind != SaveKind::Tick || (unlockedAlone && !holdsPlace()))
        takePlace();
    if (!writesPlace()) {
        // A hold lost (its file replaced) keeps the folder it wrote the place
        // in held: a start that takes the place then knows its session may
        // be this run's.
        SaveResult apart = saveApart(board, kind == SaveKind::Tick     ? tickWaitMs
                                            : kind == SaveKind::Choice ? qMin(tickWaitMs, boundedWaitLeft())
                                                                       : boundedWaitLeft());
        // The place is another run's; what the researcher chose is not.
        keepChoices(kind);
        apart.apart = true;
        return apart;
    }
    // A tick never holds the window: it waits a moment and is tried again
    // later, until the lock has been taken for as long as a claim waits;
    // from then on it goes without it, as a claim does, till the lock is had.
    std::unique_ptr<SessionLock> lock;
    if (kind == SaveKind::Tick) {
        const bool mayWait = lockBusySince < 0 || BoundedWait::now() - lockBusySince < SessionLock::longestWaitMs;
        lock.reset(new SessionLock(data, mayWait ? tickWaitMs : 0));
        if (lock->busy() && mayWait) {
            if (lockBusySince < 0) {
                lockBusySince = BoundedWait::now();
                log(QStringLiteral("Another run of the program holds the lock on the session's copies in ") + data
                        + QStringLiteral(": the autosave waits for it, and goes on without it after ")
                        + QString::number(SessionLock::longestWaitMs / 1000) + QStringLiteral(" s."),
                    LogKind::Error);
            }
            result.waiting = true;
            return result;
        }
        lastLockHad = !lock->busy();
    } else if (kind == SaveKind::Choice) {
        // The window waits a moment at most; this run alone writes here.
        lock.reset(new SessionLock(data, qMin(tickWaitMs, boundedWaitLeft())));
        lastLockHad = !lock->busy();
        if (!lastLockHad)
            waitLeft.setRemainingTime(0);
    } else {
        lock = lockCopies();
    }
    if (lastLockHad)
        lockBusySince = -1;

    const QByteArray problemFile = board.problemText.toLatin1();
    // What the settings hold now: another run's preferences, and what a run
    // before this one left there when this one took the place over. Read
    // from the file itself: this run's own changes still go in one write
    // with the session.
    QByteArray settingsBytes;
    if (CappedRead::read(settings.fileName(), Problem::maxAutosaveSize + Graph::maxFileSize, settingsBytes)
        != CappedRead::Read)
        settingsBytes.clear();
    const QSettings::SettingsMap onDisk = keysOf(settingsBytes);
    // The researcher's latest choice, whichever run it was made in.
    if (!choice.has(QStringLiteral("reload")) && onDisk.contains(QStringLiteral("reload"))
        && !onDisk.contains(QLatin1String(restoringKey))) {
        const bool latest = onDisk.value(QStringLiteral("reload")).toBool();
        if (latest != reload) {
            reload = latest;
            reloadChangedElsewhere = true;
        }
    }
    SessionStamp storedStamp;
    SessionStamp::fromText(onDisk.value(QStringLiteral("autosave")).toString(), storedStamp);
    const QString target = writable(wd) ? wd : data;
    holdPlaceFolder(target);
    const SessionFolder place(target);
    // What the place's files hold is settled for the run that holds the lock
    // (by its start's restore, the take-over below, or the answer to the
    // question of a folder chosen), and its saves go over it. Without the
    // lock, anything there not its own is the sign of a run that writes
    // there too: nothing of this run goes over it any more.
    if (!holdsPlace() && othersIn(place, &board)) {
        unlockedAlone = false;
        log(QStringLiteral("Another run of the program saved its session in ") + target
                + QStringLiteral(", where the session is kept, though this run wrote there last: this run's "
                                 "session is autosaved in a folder of its own from now on."),
            LogKind::Error);
        lock.reset();
        SaveResult apart = saveApart(board, 0);
        apart.apart = true;
        return apart;
    }
    // Taken over from a run that ended: what it left there is kept aside
    // first, once, unless this run wrote it: the keys, and the files of the
    // folder this save writes, of the one the place was in when taken (a
    // choice may have moved it since) and of the data folder, which stands
    // in for a working directory that takes no file.
    if (tookOver) {
        QList<SessionFolder> held{place};
        for (const QString &dir : {takenPlace, data}) {
            bool again = dir.isEmpty();
            for (const SessionFolder &folder : held)
                again = again || FolderIdentity::same(folder.dir, dir);
            if (!again)
                held << SessionFolder(dir);
        }
        if (!keepPlaceAside(settingsBytes, held))
            return saveApart(board, 0);
        tookOver = false;
    }

    saveCounter = qMax(saveCounter, qMax(storedStamp.counter, place.newestCounter()));
    if (!FolderIdentity::same(target, data))
        saveCounter = qMax(saveCounter, SessionFolder(data).newestCounter());
    ++saveCounter;
    // The settings' lock held by another run (stopped in the middle of a
    // write, say) holds no tick and no choice: the files take this save, the
    // keys a later one. Nothing is left pending, for Qt would wait for it.
    if (settingsLockedElsewhere(kind == SaveKind::Claim ? boundedWaitLeft() : 0)) {
        result.settingsFault = settingsLockFault();
        choice.waiting(result.settingsFault);
    } else {
        // The working directory goes with the session it keeps, whatever
        // another run chose since.
        settings.setValue(QStringLiteral("wd"), wd);
        settings.setValue(QStringLiteral("problem"), board.problemText);
        settings.setValue(QStringLiteral("graph"), board.graphText);
        const SessionStamp keysStamp =
            SessionStamp::of(saveCounter, board.problemText.toUtf8(), board.graphText.toUtf8());
        settings.setValue(QStringLiteral("autosave"), keysStamp.text());
        // A claim carries the reload preference where the settings lost it
        // (or a restore's mark stands in for it); one another run chose
        // stands, and this run's own choice goes with the write below.
        if (kind != SaveKind::Tick
            && (!onDisk.contains(QStringLiteral("reload")) || onDisk.contains(QLatin1String(restoringKey))))
            settings.setValue(QStringLiteral("reload"), reload);
        result.settingsFault = syncSettings();
        if (result.settingsFault.isEmpty())
            ownKeys.insert(keysStamp.text());
    }

    // Digested once, whichever folders take the files.
    const SessionStamp stamp = SessionStamp::of(saveCounter, problemFile, board.graphFile);
    QStringList failed = writeSession(autosaveFolder(), board, stamp, wd, true);
    if (failed.isEmpty()) {
        autosaveFailureTold = false;
        result.filesIn = autosaveFolder();
    } else if (!wd.isEmpty()) {
        const QStringList alsoFailed = writeSession(data, board, stamp, wd, false);
        if (alsoFailed.isEmpty())
            result.filesIn = data;
        else
            failed += alsoFailed;
    }
    if (result.filesIn.isEmpty())
        result.filesFailed = failed;
    if (!FolderIdentity::same(result.filesIn, data)) {
        const SessionStamp held = knownCopy(data);
        SessionFolder::writeSide(data, saveCounter, reload, wd,
                                 held.isSet() ? QList<SessionStamp>{held} : QList<SessionStamp>());
    }
    if (!result.filesIn.isEmpty()) {
        // Saved where the session is kept: the copy apart is an earlier one of
        // it, and so is a copy of this run's kept aside by another run.
        if (result.settingsFault.isEmpty()) {
            dropMade();
            // The folder chosen keeps its files; its line goes with this
            // run's last save there (what another run left there stays named).
            if (chosenHold && lastWrittenHere(SessionFolder(chosenFolder())))
                KeptNotes::remove(data, {chosenFolder()});
            chosenHold.reset();
            apartIn.clear();
            // Where the session is kept is no folder kept aside (what
            // another run left there was kept aside on the way).
            if (KeptNotes::state(data, result.filesIn) != KeptNotes::Absent)
                KeptNotes::remove(data, {result.filesIn});
        }
        // Under the copies' lock only: a start that names folders holds it.
        if (lock->held())
            dropOutdatedKept();
    }

    logSettingsFault(result);
    if (!failed.isEmpty() && !autosaveFailureTold) {
        autosaveFailureTold = true;
        QString line = QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "));
        if (FolderIdentity::same(result.filesIn, data))
            line += QStringLiteral(": the work is autosaved in ") + data + QStringLiteral(" instead");
        log(line, LogKind::Error);
    }
    return result;
}

bool SessionStore::keepPlaceAside(const QByteArray &settingsBytes, const QList<SessionFolder> &folders)
{
    const QSettings::SettingsMap onDisk = keysOf(settingsBytes);
    const QString settingsProblem = onDisk.value(QStringLiteral("problem")).toString();
    const QString settingsGraph = onDisk.value(QStringLiteral("graph")).toString();
    SessionStamp keysStamp;
    SessionStamp::fromText(onDisk.value(QStringLiteral("autosave")).toString(), keysStamp);
    // Judged by the stamps this run wrote, never by what the copies hold.
    const bool keys = !settingsProblem.isEmpty() && !(keysStamp.isSet() && ownKeys.contains(keysStamp.text()));
    struct Kept {
        bool keys;
        const SessionFolder *files;
    };
    QList<Kept> kept;
    bool keysWithFiles = false;
    for (const SessionFolder &files : folders) {
        if (!files.holdsFiles() || lastWrittenHere(files))
            continue;
        // One folder when both hold the same session, byte for byte.
        const bool together = keys && !keysWithFiles && files.problem == settingsProblem.toLatin1()
                              && SessionFolder::graphString(files.graph) == settingsGraph;
        keysWithFiles = keysWithFiles || together;
        kept << Kept{together, &files};
    }
    if (keys && !keysWithFiles)
        kept << Kept{true, nullptr};
    // The folder this save writes keeps nothing for good.
    const QStringList besides = notKeptIn(folders.first().dir);
    const QString parent = keptParent();
    for (const Kept &copy : kept) {
        QStringList where;
        if (copy.files)
            where << copy.files->dir;
        if (copy.keys)
            where << settings.fileName();
        const QString what = QStringLiteral("the session another run of the program saved in ")
                             + where.join(QStringLiteral(" and "))
                             + QStringLiteral(", before a later run wrote its own there");
        // Kept once: a folder kept aside that holds these very files serves
        // (the folder kept in is never the place itself), the folder the
        // place was in among them; one not listed is listed as named, for
        // the next start to name and no run to drop.
        const QByteArray problem = copy.files ? copy.files->problem : settingsProblem.toLatin1();
        const QString already = SessionFolder::keptAlready(parent, problem, copy.files ? copy.files->graph : QByteArray(),
                                                           besides, copy.files ? QString() : settingsGraph);
        if (!already.isEmpty()) {
            listKept(already, what, KeptNotes::Named);
            continue;
        }
        const QString folder = SessionFolder::keptName(parent);
        QString failed;
        if (copy.files) {
            failed = SessionFolder::copyAside(copy.files->dir, folder);
        } else {
            // As autosave files too, for the folder to open as a working
            // directory, dated as every kept folder is.
            Graph read(QStringLiteral("kept"), false);
            const QByteArray graph = read.loadqvn(settingsGraph, true) ? read.autosaveText() : QByteArray();
            const qint64 at = qMax<qint64>(keysStamp.counter, 0);
            failed = SessionFolder::keepAside(folder, problem, graph,
                                              SessionFolder::sideText(at, reload, folder,
                                                                      {SessionStamp::of(at, problem, graph)}));
        }
        if (copy.keys && failed.isEmpty())
            failed = SessionFolder::addToKept(folder, QFileInfo(settings.fileName()).fileName(), settingsBytes,
                                              copy.files ? copy.files->dir : QString());
        if (!failed.isEmpty()) {
            log(QStringLiteral("Another run of the program saved its session in ") + where.join(QStringLiteral(", "))
                    + QStringLiteral(", which could not be kept aside (") + failed
                    + QStringLiteral("): nothing of this run is saved over it."),
                LogKind::Error);
            return false;
        }
        if (listKept(folder, what, KeptNotes::Kept))
            log(folder + QStringLiteral(" keeps ") + what + QLatin1Char('.'), LogKind::Kept);
    }
    return true;
}

bool SessionStore::ownSettingsCopy(const QString &file) const
{
    QByteArray bytes;
    if (CappedRead::read(file, Problem::maxAutosaveSize + Graph::maxFileSize, bytes) != CappedRead::Read)
        return false;
    return ownKeys.contains(keysOf(bytes).value(QStringLiteral("autosave")).toString());
}

void SessionStore::dropOutdatedKept()
{
    const QString data = dataFolder();
    const QString settingsName = QFileInfo(settings.fileName()).fileName();
    const QStringList names{QStringLiteral(".qvnpb"), QStringLiteral(".qvngr"), QStringLiteral(".qvnsave")};
    const QString storedWd = settings.value(QStringLiteral("wd")).toString();
    for (const QString &folder : KeptNotes::kept(data)) {
        // A working directory, this run's or the one the settings name, is no
        // folder kept aside any more; nor is one another run autosaves into.
        if (FolderIdentity::same(folder, wd) || FolderIdentity::same(folder, storedWd)
            || FolderHold::heldByARun(folder))
            continue;
        const SessionFolder kept(folder);
        if (!kept.copy.isSet() || !ownCopies.contains(kept.copy.text()))
            continue;
        // Only what a keep of this run's copy writes there.
        const QDir dir(folder);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        bool onlyOurs = true;
        for (const QString &name : entries)
            onlyOurs = onlyOurs && (names.contains(name) || (name == settingsName && ownSettingsCopy(dir.filePath(name))));
        if (!onlyOurs)
            continue;
        for (const QString &name : entries)
            QFile::remove(dir.filePath(name));
        QDir().rmdir(folder);
        KeptNotes::remove(data, {folder});
        log(folder + QStringLiteral(" is removed: it kept aside an earlier save of this run's session, which is "
                                    "now saved where the session is kept."),
            LogKind::Kept);
    }
}

QStringList SessionStore::keepUnrestored(const SessionCopies &copies, const Board *board, bool settingsWritable,
                                         bool &keptHeld)
{
    // Where the next save writes its files.
    return UnrestoredCopies::keep(copies, board ? board->print() : QByteArray(),
                                  board ? board->keysPrint() : QByteArray(), settingsWritable, keptParent(),
                                  writable(wd) ? wd : dataFolder(), keptHeld);
}
