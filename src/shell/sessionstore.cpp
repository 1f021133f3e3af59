#include "shell/sessionstore.h"

#include "common/cappedread.h"
#include "common/fileowner.h"
#include "common/safewrite.h"
#include "common/settingsformat.h"
#include "common/writefailure.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "shell/folderhold.h"
#include "shell/keptnotes.h"
#include "shell/runmark.h"
#include "shell/sessioncopies.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shell/stalefiles.h"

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
constexpr int tickWaitMs = 300;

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

// "a, b and c".
QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + items.last();
}

// Why a folder's files were not brought back, as the box says it.
QString notBroughtBack(const SessionFolder &folder)
{
    const QMap<QString, QString> faults = folder.faultsByFile();
    if (!faults.isEmpty()) {
        QStringList lines;
        for (auto it = faults.constBegin(); it != faults.constEnd(); ++it)
            lines << QFileInfo(it.key()).fileName() + QLatin1Char(' ') + it.value();
        return listed(lines);
    }
    if (folder.sideState != SessionFolder::SideRead)
        return QStringLiteral("no .qvnsave dates them");
    if (folder.stamps.isEmpty())
        return QStringLiteral("their .qvnsave, of a later release, dates them in a way this build cannot read");
    return QStringLiteral("they do not hold the session brought back");
}

// Where folders are kept aside for a working directory: beside one that is
// itself a folder kept aside, never inside it.
QString keptParentFor(const QString &dir)
{
    return SessionFolder::isKeptName(dir) ? QFileInfo(dir).absolutePath() : dir;
}

// The files a save or a keep writes into a folder.
QStringList sessionFiles(const QString &dir)
{
    return {Problem::autosavePath(dir), Graph::autosavePath(dir), SessionFolder::sidePath(dir)};
}
} // namespace

QByteArray SessionStore::Board::print() const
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

QString SessionStore::keptParent() const
{
    if (writable(wd)) {
        const QString parent = keptParentFor(wd);
        if (writable(parent))
            return parent;
    }
    return dataFolder();
}

std::unique_ptr<SessionLock> SessionStore::lockCopies()
{
    bool shown = false;
    std::unique_ptr<SessionLock> lock(
        new SessionLock(dataFolder(), SessionLock::longestWaitMs, [this, &shown] {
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
    // Found by this start: whatever becomes of them, no other run saved them since.
    if (!copies.problemKey.isEmpty())
        knownSessions << SessionFolder::sessionPrint(copies.problemKey.toLatin1(), copies.graphKey);
    for (const SessionFolder &folder : copies.folders)
        if (folder.holdsFiles())
            knownSessions << folder.sessionPrint();
    const QString data = dataFolder();
    const QStringList toName = KeptNotes::takeToName(data, lines);
    wd = copies.wd;
    // Temporaries of writes a kill cut short, once no other run may be writing them.
    runMark.reset(new RunMark(data));
    if (runMark->alone())
        for (const QString &dir : {data, wd})
            if (!dir.isEmpty())
                StaleFiles::removeSessionTemporaries(dir, staleAfterSeconds);
    reload = copies.reload;
    saveCounter = qMax<qint64>(copies.newestCounter, 0);
    // Kept by the files while the settings could not keep them: the keys
    // take them again, so that their next stamp dates them rightly.
    if (copies.preferencesFromFiles) {
        if (readText(settings, "wd") != wd)
            settings.setValue(QStringLiteral("wd"), wd);
        settings.setValue(QStringLiteral("reload"), reload);
    }
    return toName;
}

void SessionStore::forgetNamed(const QStringList &folders)
{
    const SessionLock named(dataFolder());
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

void SessionStore::chooseReload(bool on)
{
    reload = on;
    settings.setValue(QStringLiteral("reload"), on);
    // Until the settings take it, no other run's value stands in for it.
    reloadUnwritten = true;
}

void SessionStore::chooseWorkingDirectory(const QString &dir, const SessionFolder &found)
{
    // Saves made from now on outrank every copy the folder holds.
    saveCounter = qMax(saveCounter, found.newestCounter());
    settings.setValue(QStringLiteral("wd"), dir);
    wd = dir;
    // A folder kept aside, or another run's own, chosen as working directory
    // is this run's from now on: no other run drops or writes into it.
    const QString data = dataFolder();
    const std::unique_ptr<SessionLock> lock = lockCopies();
    const KeptNotes::State state = KeptNotes::state(data, dir);
    if (state == KeptNotes::Kept || state == KeptNotes::Open)
        KeptNotes::remove(data, {dir});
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

QString SessionStore::syncSettings()
{
    StaleFiles::clearSettingsLock(settings.fileName());
    SettingsFormat::takeWriteError();
    settings.sync();
    // A store keeps the first error it met for good: a fresh one on the same
    // file says how this write went (it writes what is still pending).
    QSettings check(settings.fileName(), settings.format());
    check.sync();
    if (check.status() == QSettings::NoError) {
        reloadUnwritten = false;
        return QString();
    }
    QString why = SettingsFormat::takeWriteError();
    if (why.isEmpty())
        why = SettingsFormat::whyUnwritten(check);
    if (why.isEmpty())
        why = QStringLiteral("the file could not be written");
    return why + QStringLiteral(" (") + WriteFailure::fileNamed(check.fileName()) + QStringLiteral(")");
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
    // is about to hold: cut short anywhere, the folder keeps a dated copy
    // unless both files were being replaced.
    QList<SessionStamp> stamps;
    const SessionStamp held = knownCopy(dir);
    if (held.isSet() && held.counter != stamp.counter)
        stamps << held;
    stamps << stamp;
    ownAttempts.insert(stamp.text());
    const auto failure = [](const QString &path, const QString &why) {
        return why.isEmpty() ? path : path + QStringLiteral(" (") + why + QLatin1Char(')');
    };
    QString why;
    // Without its side file neither autosave file is written.
    if (!SessionFolder::writeSide(dir, saveCounter, reload, sideWd, stamps, &why))
        return {failure(Problem::autosavePath(dir) + QStringLiteral(", ") + Graph::autosavePath(dir), why)};
    QStringList failed;
    if (!SafeWrite::write(Problem::autosavePath(dir), board.problemText.toLatin1(), &why))
        failed << failure(Problem::autosavePath(dir), why);
    // The graph file all the same: a copy whose problem file is older still
    // reads as the earlier save it is, with its graph.
    if (failed.isEmpty() && !SafeWrite::write(Graph::autosavePath(dir), board.graphFile, &why))
        failed << failure(Graph::autosavePath(dir), why);
    if (failed.isEmpty())
        ownCopies.insert(stamp.text());
    return failed;
}

bool SessionStore::holdsOtherSession(const SessionFolder &folder, const Board &board) const
{
    if (!folder.holdsFiles())
        return false;
    // This run's own save there, or the folder it saves in anyway.
    if ((folder.copy.isSet() && ownCopies.contains(folder.copy.text()))
        || QFileInfo(folder.dir).canonicalFilePath() == QFileInfo(autosaveFolder()).canonicalFilePath())
        return false;
    return folder.sessionPrint() != board.print();
}

QString SessionStore::keepFilesAside(const QString &from, const QByteArray &print, QString &why)
{
    const QString parent = keptParentFor(from);
    // Kept once: a folder that already holds them serves.
    QString kept = keptWith(parent, print);
    if (!kept.isEmpty()) {
        knownSessions << print;
        return kept;
    }
    kept = SessionFolder::keptName(parent);
    why = SessionFolder::copyAside(from, kept);
    if (!why.isEmpty())
        return QString();
    knownSessions << print;
    return kept;
}

QString SessionStore::keptWith(const QString &parent, const QByteArray &print)
{
    if (print.isEmpty())
        return QString();
    const QDir dir(parent);
    for (const QString &name : dir.entryList({SessionFolder::keptPattern()}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const SessionFolder kept(dir.filePath(name));
        if (kept.problemRead == CappedRead::Read && kept.graphRead == CappedRead::Read && kept.sessionPrint() == print)
            return kept.dir;
    }
    return QString();
}

// The keys and the files each hold the session whole, stamped with one new
// save counter, above that of every copy any run saved there. The keys reach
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
    // A tick never holds the window: it waits a moment and is tried again
    // later, until the lock has been taken for as long as a claim waits; it
    // then goes on without it, as a claim does.
    std::unique_ptr<SessionLock> lock;
    if (kind == SaveKind::Tick) {
        const bool mayWait = !lockBusy.isValid() || lockBusy.elapsed() < SessionLock::longestWaitMs;
        lock.reset(new SessionLock(data, mayWait ? tickWaitMs : 0));
        if (lock->busy() && mayWait) {
            if (!lockBusy.isValid())
                lockBusy.start();
            if (!lockWaitTold)
                log(QStringLiteral("Another run of the program holds the lock on the session's copies in ") + data
                        + QStringLiteral(": the autosave waits for it, and goes on without it after ")
                        + QString::number(SessionLock::longestWaitMs / 1000) + QStringLiteral(" s."),
                    LogKind::Error);
            lockWaitTold = true;
            result.waiting = true;
            return result;
        }
        lastLockHad = !lock->busy();
    } else {
        lock = lockCopies();
    }
    lockBusy.invalidate();
    if (lastLockHad)
        lockWaitTold = false;

    const QByteArray problemFile = board.problemText.toLatin1();
    const QByteArray print = board.print();
    // What the places hold now, whoever saved it: another run open at the
    // same time may have saved since this one last did. Read from the file
    // itself: this run's own changes still go in one write with the session.
    QByteArray settingsBytes;
    if (CappedRead::read(settings.fileName(), Problem::maxAutosaveSize + Graph::maxFileSize, settingsBytes)
        != CappedRead::Read)
        settingsBytes.clear();
    const QSettings::SettingsMap onDisk = keysOf(settingsBytes);
    // The researcher's latest choice, whichever run it was made in.
    if (!reloadUnwritten && onDisk.contains(QStringLiteral("reload"))
        && !onDisk.contains(QLatin1String(restoringKey))) {
        const bool latest = onDisk.value(QStringLiteral("reload")).toBool();
        if (latest != reload) {
            reload = latest;
            reloadChangedElsewhere = true;
        }
    }
    const QString storedProblem = onDisk.value(QStringLiteral("problem")).toString();
    const QString storedGraph = onDisk.value(QStringLiteral("graph")).toString();
    SessionStamp storedStamp;
    SessionStamp::fromText(onDisk.value(QStringLiteral("autosave")).toString(), storedStamp);
    const QString target = writable(wd) ? wd : data;
    const SessionFolder place(target);
    const auto another = [&](const QByteArray &other) { return other != print && !knownSessions.contains(other); };
    const bool keysOther =
        !storedProblem.isEmpty() && another(SessionFolder::sessionPrint(storedProblem.toLatin1(), storedGraph));
    const bool filesOther = place.holdsFiles() && another(place.sessionPrint()) && !lastWrittenHere(place);
    if ((keysOther || filesOther)
        && (kind == SaveKind::Tick
            || !keepOtherRunAside(keysOther ? settingsBytes : QByteArray(), filesOther ? &place : nullptr,
                                  storedProblem, storedGraph)))
        return saveApart(board, keysOther ? settings.fileName() : target);

    saveCounter = qMax(saveCounter, qMax(storedStamp.counter, place.newestCounter()));
    if (target != data)
        saveCounter = qMax(saveCounter, SessionFolder(data).newestCounter());
    ++saveCounter;
    // The working directory goes with the session it keeps, whatever
    // another run chose since.
    settings.setValue(QStringLiteral("wd"), wd);
    settings.setValue(QStringLiteral("problem"), board.problemText);
    settings.setValue(QStringLiteral("graph"), board.graphText);
    const SessionStamp keysStamp =
        SessionStamp::of(saveCounter, board.problemText.toUtf8(), board.graphText.toUtf8());
    settings.setValue(QStringLiteral("autosave"), keysStamp.text());
    // A claim carries the reload preference too: the latest any run chose.
    if (kind == SaveKind::Claim || reloadUnwritten)
        settings.setValue(QStringLiteral("reload"), reload);
    result.settingsFault = syncSettings();
    if (result.settingsFault.isEmpty())
        ownKeys.insert(keysStamp.text());

    // Digested once, whichever folders take the files.
    const SessionStamp stamp = SessionStamp::of(saveCounter, problemFile, board.graphFile);
    QStringList failed = writeAutosaves(autosaveFolder(), board, stamp, wd);
    if (failed.isEmpty()) {
        autosaveFailureTold = false;
        result.filesIn = autosaveFolder();
    } else if (!wd.isEmpty()) {
        const QStringList alsoFailed = writeAutosaves(data, board, stamp, wd);
        if (alsoFailed.isEmpty())
            result.filesIn = data;
        else
            failed += alsoFailed;
    }
    if (result.filesIn.isEmpty())
        result.filesFailed = failed;
    if (result.filesIn != data) {
        const SessionStamp held = knownCopy(data);
        SessionFolder::writeSide(data, saveCounter, reload, wd,
                                 held.isSet() ? QList<SessionStamp>{held} : QList<SessionStamp>());
    }
    knownSessions << print;
    if (!result.filesIn.isEmpty()) {
        // Saved where the session is kept: the copy apart is an earlier one of
        // it, and so is a copy of this run's kept aside by another run.
        if (!ownFolder.isEmpty() && result.settingsFault.isEmpty())
            leaveOwnFolder(true);
        dropOutdatedKept();
    }

    logSettingsFault(result);
    if (!failed.isEmpty() && !autosaveFailureTold) {
        autosaveFailureTold = true;
        QString line = QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "));
        if (result.filesIn == data)
            line += QStringLiteral(": the work is autosaved in ") + data + QStringLiteral(" instead");
        log(line, LogKind::Error);
    }
    return result;
}

bool SessionStore::keepOtherRunAside(const QByteArray &settingsBytes, const SessionFolder *files,
                                     const QString &settingsProblem, const QString &settingsGraph)
{
    const bool keys = !settingsBytes.isEmpty();
    const QByteArray keysPrint = SessionFolder::sessionPrint(settingsProblem.toLatin1(), settingsGraph);
    // One folder when both hold the same session.
    const bool together = keys && files && files->sessionPrint() == keysPrint;
    struct Kept {
        bool keys;
        const SessionFolder *files;
    };
    QList<Kept> kept;
    if (files)
        kept << Kept{together, files};
    if (keys && !together)
        kept << Kept{true, nullptr};
    const QString parent = keptParent();
    for (const Kept &copy : kept) {
        QStringList where;
        if (copy.files)
            where << copy.files->dir;
        if (copy.keys)
            where << settings.fileName();
        // Kept once: a folder kept aside that holds the session already serves.
        const QByteArray print = copy.files ? copy.files->sessionPrint() : keysPrint;
        if (!keptWith(parent, print).isEmpty())
            continue;
        const QString folder = SessionFolder::keptName(parent);
        QString failed;
        if (copy.files) {
            failed = SessionFolder::copyAside(copy.files->dir, folder);
        } else {
            // As autosave files too, for the folder to open as a working directory.
            Graph read(QStringLiteral("kept"), false);
            const QByteArray graph = read.loadqvn(settingsGraph, true) ? read.autosaveText() : QByteArray();
            failed = SessionFolder::keepAside(folder, settingsProblem.toLatin1(), graph, QByteArray());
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
        const QString what = QStringLiteral("the session another run of the program saved in ")
                             + where.join(QStringLiteral(" and "))
                             + QStringLiteral(", before a later run wrote its own there");
        KeptNotes::add(dataFolder(), folder, what);
        log(folder + QStringLiteral(" keeps ") + what + QLatin1Char('.'), LogKind::Kept);
    }
    // Not known from now on: whether a folder still keeps it is asked of the
    // disk at each save, since the run whose session it is may drop the
    // folder once it saves that session again.
    return true;
}

QString SessionStore::ownFolderNow()
{
    const QString data = dataFolder();
    if (!ownFolder.isEmpty()) {
        // Another run took it as working directory (its files are not this
        // run's), or a start named it: it is no longer this run's.
        const SessionFolder own(ownFolder);
        const bool ours = QFileInfo(ownFolder).isDir() && KeptNotes::state(data, ownFolder) != KeptNotes::Named
                          && (!own.holdsFiles() || lastWrittenHere(own));
        if (ours)
            return ownFolder;
        const QString left = ownFolder;
        leaveOwnFolder(false);
        log(left + QStringLiteral(" is no longer this run's own (another run uses it, or a start named it): this "
                                  "run's session is autosaved in a new folder."),
            LogKind::Kept);
    }
    const QString folder = SessionFolder::keptName(keptParent());
    if (!FileOwner::makePath(folder))
        return QString();
    ownFolder = folder;
    ownHold.reset(new FolderHold(folder));
    return ownFolder;
}

SessionStore::SaveResult SessionStore::saveApart(const Board &board, const QString &place)
{
    SaveResult result;
    const bool first = ownFolder.isEmpty();
    const QString folder = ownFolderNow();
    QStringList failed;
    if (folder.isEmpty()) {
        failed << keptParent() + QStringLiteral(" (a folder for this run's session cannot be made there)");
    } else {
        const bool fresh = !SessionFolder(folder).holdsFiles();
        ++saveCounter;
        failed = writeAutosaves(folder, board,
                                SessionStamp::of(saveCounter, board.problemText.toLatin1(), board.graphFile), folder);
        if (failed.isEmpty()) {
            result.filesIn = folder;
            // Named at a start once this run has ended, unless its quit saves
            // the session where it is kept.
            KeptNotes::add(dataFolder(), folder,
                           QStringLiteral("the session of a run open beside another, autosaved there while the "
                                          "other saved its own in ")
                               + place,
                           KeptNotes::Open);
        } else if (fresh) {
            // Nothing of a copy that could not be written stays behind.
            SessionFolder::dropKept(folder);
            ownHold.reset();
            ownFolder.clear();
        }
    }
    if (first && failed.isEmpty())
        log(QStringLiteral("Another run of the program saved its session in ") + place
                + QStringLiteral(" after this run last did: this run's session is autosaved in ") + folder
                + QStringLiteral(" until it quits; the quit keeps the other session aside and saves "
                                 "this one where the session is kept."),
            LogKind::Kept);
    // Said once, as a failed autosave is.
    if (!failed.isEmpty() && !autosaveFailureTold)
        log(QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", ")), LogKind::Error);
    autosaveFailureTold = !failed.isEmpty();
    return result;
}

void SessionStore::leaveOwnFolder(bool remove)
{
    const QString data = dataFolder();
    // A folder a start named is the researcher's: it stays as named.
    if (KeptNotes::state(data, ownFolder) != KeptNotes::Named) {
        // Only the files this run wrote there.
        const SessionFolder own(ownFolder);
        if (remove && own.copy.isSet() && ownCopies.contains(own.copy.text())) {
            for (const QString &path : sessionFiles(ownFolder))
                QFile::remove(path);
            QDir().rmdir(ownFolder);
        }
        KeptNotes::remove(data, {ownFolder});
    }
    ownHold.reset();
    ownFolder.clear();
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
        // folder kept aside any more.
        if (folder == wd || folder == storedWd)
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

QStringList SessionStore::keepUnrestored(const SessionCopies &copies, const QByteArray &board, bool settingsWritable,
                                         bool &keptHeld)
{
    QStringList lines;
    const QString parent = keptParent();
    // Where the next save writes its files.
    const QString target = writable(wd) ? wd : dataFolder();
    const auto keep = [&](const QStringList &files, const QString &why, const QByteArray &problem,
                          const QByteArray &graph, const std::function<QString(const QString &)> &write) {
        // Kept at an earlier start, and not yet written over.
        if (!SessionFolder::keptAlready(parent, problem, graph).isEmpty())
            return;
        const QString kept = SessionFolder::keptName(parent);
        const QString failed = write(kept);
        QString line = listed(files) + QStringLiteral(": not brought back (") + why + QStringLiteral("); ");
        if (failed.isEmpty()) {
            line += (files.size() > 1 ? QStringLiteral("kept aside as they were in ")
                                      : QStringLiteral("kept aside as it was in "))
                    + kept;
        } else {
            keptHeld = true;
            line += QStringLiteral("it could not be kept aside (") + failed
                    + QStringLiteral("): nothing of this run is saved over it");
        }
        lines << line;
    };
    // A whole copy left out while another came back is an earlier save: the
    // newest that loads came back. Whatever else is left out is kept.
    const bool problemBack = !board.isEmpty();
    for (const SessionFolder &folder : copies.folders) {
        if (folder.dir != target || !folder.holdsFiles() || folder.sessionPrint() == board || !writable(target)
            || (problemBack && folder.copy.isSet()))
            continue;
        QStringList files;
        for (const QString &path : sessionFiles(folder.dir))
            if (QFileInfo(path).isFile())
                files << path;
        if (files.isEmpty())
            continue;
        keep(files, notBroughtBack(folder), folder.problem, folder.graph,
             [&folder](const QString &kept) { return SessionFolder::copyAside(folder.dir, kept); });
    }
    const bool keysHold = (copies.keys == SessionCopies::Whole && !problemBack)
                          || copies.keys == SessionCopies::Legacy || copies.keys == SessionCopies::Damaged;
    if (settingsWritable && keysHold && !copies.problemKey.isEmpty()
        && SessionFolder::sessionPrint(copies.problemKey.toLatin1(), copies.graphKey) != board) {
        QByteArray problem, graph;
        copies.keysAsFiles(problem, graph);
        const QString why = copies.keys == SessionCopies::Damaged ? QStringLiteral("damaged")
                            : copies.keys == SessionCopies::Legacy ? QStringLiteral("written without a save number")
                                                                   : QStringLiteral("it could not be loaded");
        keep({copies.settingsFile}, why, problem, graph, [&](const QString &kept) {
            QString failed = SessionFolder::keepAside(kept, problem, graph, QByteArray());
            if (failed.isEmpty()) {
                failed = copies.keepSettingsFile(kept);
                if (!failed.isEmpty())
                    SessionFolder::dropKept(kept);
            }
            return failed;
        });
    }
    return lines;
}
