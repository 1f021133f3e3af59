// Where a run autosaves while another run writes where the session is kept:
// the working directory it chose, else a folder it made, and what it keeps
// of them. The table is SessionStore's (sessionstore.h); the rest of it is
// in sessionstore.cpp.
#include "shell/sessionstore.h"

#include "common/fileowner.h"
#include "shell/folderhold.h"
#include "shell/folderidentity.h"
#include "shell/keptnotes.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shell/stalefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
QString heldFolder(const std::unique_ptr<FolderHold> &hold)
{
    return hold ? hold->folder() : QString();
}
} // namespace

QString SessionStore::chosenFolder() const
{
    return heldFolder(chosenHold);
}

QString SessionStore::madeFolder() const
{
    return heldFolder(madeHold);
}

void SessionStore::chooseWorkingDirectory(const QString &dir, const SessionFolder &found)
{
    // Saves made from now on outrank every copy the folder holds.
    saveCounter = qMax(saveCounter, found.newestCounter());
    // A claim: the place is this run's once no other run holds it.
    takePlace();
    const QString place = storedPlace();
    wd = dir;
    // A folder kept aside, or another run's own, chosen as working directory
    // is this run's from now on: no other run drops or writes into it. The
    // choice never waits for another run's lock beyond a moment.
    const QString data = dataFolder();
    const SessionLock lock(data, qMin(momentMs, boundedWaitLeft()));
    lastLockHad = !lock.busy();
    if (!lastLockHad)
        waitLeft.setRemainingTime(0);
    // Named or not: a folder chosen as working directory is no folder kept aside.
    if (KeptNotes::state(data, dir) != KeptNotes::Absent)
        KeptNotes::remove(data, {dir});
    // One hold per folder: a second one of this run's would stand for another run.
    std::unique_ptr<FolderHold> held;
    if (FolderIdentity::same(dir, chosenFolder()))
        held = std::move(chosenHold);
    else if (FolderIdentity::same(dir, madeFolder()))
        held = std::move(madeHold);
    if (writesPlace()) {
        held.reset();
        const bool another = placeFolderHold && FolderIdentity::same(dir, placeFolderHold->folder())
                                 ? !placeFolderHold->alone()
                                 : FolderHold::heldByARun(dir);
        // Held from now on: a run apart that chose it too writes there no
        // more, also before this run's first save there.
        holdPlaceFolder(writable(dir) ? dir : data);
        // Another run autosaves there: its last save may be its last of all.
        if (another)
            keepLeftBehind(dir, nullptr, QStringLiteral("this run writes its session there all the same"));
        return;
    }
    // The folder chosen before keeps what this run saved there (its line
    // stays: another run may have left its session there too).
    letGo(chosenHold);
    // Where the session is kept stays the other run's: the folder made, if
    // any, takes this run's saves.
    if (!FolderIdentity::same(dir, place))
        chosenHold = held ? std::move(held) : std::unique_ptr<FolderHold>(new FolderHold(dir));
}

QString SessionStore::refusedChoice(const QString &dir)
{
    if (!FolderIdentity::same(dir, dataFolder()) || takePlace())
        return QString();
    return dir
           + QStringLiteral(" is the per-user data folder, where the session is kept while no working directory is "
                            "chosen: only the run that writes where the session is kept autosaves there, and another "
                            "run of the program does now.");
}

bool SessionStore::listKept(const QString &folder, const QString &what, KeptNotes::State state)
{
    QString why;
    const bool listed = KeptNotes::add(dataFolder(), folder, what, state, &why);
    for (int i = unlisted.size() - 1; i >= 0; --i)
        if (FolderIdentity::same(unlisted.at(i).first, folder)) {
            if (!listed)
                return false;
            unlisted.removeAt(i);
        }
    if (listed)
        return true;
    unlisted << qMakePair(folder, what);
    log(folder + QStringLiteral(" keeps ") + what + QStringLiteral(", and no start will name it: the list of folders "
                                                                 "kept aside, ")
            + KeptNotes::path(dataFolder()) + QStringLiteral(", cannot be written")
            + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')) + QLatin1Char('.'),
        LogKind::Error);
    return false;
}

QString SessionStore::unnamedFolders() const
{
    QStringList lines;
    for (const QPair<QString, QString> &kept : unlisted)
        if (QFileInfo(kept.first).isDir() && SessionFolder(kept.first).holdsFiles())
            lines << kept.first + QStringLiteral(": ") + kept.second;
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("No start will name these folders, for the list of folders kept aside (")
           + KeptNotes::path(dataFolder()) + QStringLiteral(") could not be written:\n") + lines.join(QLatin1Char('\n'));
}

void SessionStore::letGo(std::unique_ptr<FolderHold> &hold)
{
    if (hold && hold->alone())
        StaleFiles::removeSessionTemporaries(hold->folder(), staleSeconds);
    hold.reset();
}

void SessionStore::replaceSession()
{
    if (madeHold && !writesPlace()) {
        const QString made = madeFolder();
        const SessionLock lock(dataFolder(), qMin(momentMs, boundedWaitLeft()));
        if (FolderIdentity::same(made, apartIn)) {
            // It keeps the session left, for the next start to name; nothing
            // of this run removes it any more.
            KeptNotes::remove(dataFolder(), {made});
            if (listKept(made,
                         QStringLiteral("the session of a run open beside another, left there when that run "
                                        "opened another session"),
                         KeptNotes::Kept))
                log(made + QStringLiteral(" keeps the session this run left; the next start names it."), LogKind::Kept);
            madeHold.reset();
        } else {
            // An earlier save of the session left, which the folder chosen holds later.
            dropMade();
        }
    }
    apartIn.clear();
    // The copies this run saved hold the session left: none is an earlier
    // save of the one now on the boards.
    ownCopies.clear();
    ownAttempts.clear();
    ownKeys.clear();
}

QString SessionStore::chosenNow(QStringList &why)
{
    if (!chosenHold)
        return QString();
    const QString chosen = chosenFolder();
    const QString data = dataFolder();
    if (!QFileInfo(chosen).isDir() || KeptNotes::state(data, chosen) == KeptNotes::Named) {
        chosenHold.reset();
        return QString();
    }
    // Chosen since by the run that writes where the session is kept: never
    // this run's to write, and no start names it.
    if (FolderIdentity::same(chosen, storedPlace())) {
        KeptNotes::remove(data, {chosen});
        chosenHold.reset();
        why << chosen + QStringLiteral(" is where the session is kept now");
        return QString();
    }
    // Held again once the run that held it let it go.
    if (!chosenHold->held())
        chosenHold.reset(new FolderHold(chosen));
    if (chosenHold->alone())
        return chosen;
    // Another run autosaves there: held, and listed for a start to name once
    // no run holds it.
    KeptNotes::add(data, chosen,
                   QStringLiteral("a working directory chosen while another run of the program autosaved there"),
                   KeptNotes::Open);
    why << QStringLiteral("another run of the program autosaves in ") + chosen
               + QStringLiteral(", the working directory chosen, until that run has left it");
    return QString();
}

QString SessionStore::madeNow(const QString &parent, QStringList &why)
{
    if (madeHold) {
        // Another run took it as working directory (its files are not this
        // run's), or a start named it, or it is where the session is kept
        // now: it is no longer this run's.
        const QString made = madeFolder();
        const SessionFolder own(made);
        const bool place = FolderIdentity::same(made, storedPlace());
        const bool ours = !place && QFileInfo(made).isDir()
                          && KeptNotes::state(dataFolder(), made) != KeptNotes::Named
                          && (!own.holdsFiles() || lastWrittenHere(own));
        if (ours && !madeHold->held())
            madeHold.reset(new FolderHold(made));
        if (ours && madeHold->alone())
            return made;
        // The other run's now: its note stays for it. Where the session is
        // kept is named by no start: what this run saved there was kept aside
        // by the run that chose it.
        dropOwnCopy(made, false, place, madeHold.get());
        madeHold.reset();
        why << made + QStringLiteral(" is no longer this run's own (another run uses it, or a start named it)");
    }
    const QString folder = SessionFolder::keptName(parent);
    if (!FileOwner::makePath(folder))
        return QString();
    madeHold.reset(new FolderHold(folder));
    return folder;
}

bool SessionStore::keepLeftBehind(const QString &dir, const Board *board, const QString &otherwise)
{
    QString why;
    if (keepOtherAside(dir, board, why))
        return true;
    if (!autosaveFailureTold)
        log(QStringLiteral("The files another run of the program left in ") + dir
                + QStringLiteral(" could not be kept aside (") + why + QStringLiteral("): ") + otherwise
                + QLatin1Char('.'),
            LogKind::Error);
    autosaveFailureTold = true;
    return false;
}

bool SessionStore::othersIn(const SessionFolder &found, const Board *board) const
{
    // A folder this user cannot enter shows no file, though each reads as
    // one that cannot be read: nothing there to keep, nor to write over.
    const bool entered = ::access(QFile::encodeName(found.dir).constData(), X_OK) == 0;
    return entered && found.holdsFiles() && !lastWrittenHere(found)
           && !(board && found.sessionPrint() == board->print());
}

bool SessionStore::keepOtherAside(const QString &dir, const Board *board, QString &why)
{
    const SessionFolder found(dir);
    if (!othersIn(found, board))
        return true;
    const QString made = SessionFolder::keptName(keptParentFor(dir));
    const QString kept = keepFilesAside(dir, made, why);
    if (kept.isEmpty())
        return false;
    // A folder that held them already and is not listed was named, or
    // shown in a box, already: listed again as named, no run drops it.
    const QString what = QStringLiteral("the session saved in ") + dir
                         + QStringLiteral(" before this program's saves of another session went there");
    listKept(kept, what, FolderIdentity::same(kept, made) ? KeptNotes::Kept : KeptNotes::Named);
    return true;
}

SessionStore::SaveResult SessionStore::saveApart(const Board &board, int waitMs)
{
    SaveResult result;
    const QString data = dataFolder();
    // Its own folder is no other run's to write: the lock only keeps the
    // list of kept folders and the save numbers in step.
    const SessionLock lock(data, waitMs);
    if (lock.busy())
        waitLeft.setRemainingTime(0);
    QStringList failed;
    QStringList why;
    QString folder;
    bool listed = false;
    const auto saved = [&](const QString &candidate) {
        if (candidate.isEmpty())
            return false;
        const SessionFolder found(candidate);
        // Above every save where the session is kept: the newest copy of all.
        saveCounter = qMax(qMax(saveCounter, found.newestCounter()),
                           qMax(SessionFolder(storedPlace()).newestCounter(), SessionFolder(data).newestCounter()));
        ++saveCounter;
        // Listed before a byte of the save goes there, for a start to name
        // once this run has ended (unless its quit saves the session where
        // it is kept): a run killed in the middle of it leaves it named.
        const bool listedBefore = KeptNotes::state(data, candidate) != KeptNotes::Absent;
        const bool listedNow =
            listKept(candidate,
                     QStringLiteral("the session of a run open beside another, autosaved there while the other "
                                    "wrote where the session is kept"),
                     KeptNotes::Open);
        const QStringList unwritten =
            writeSession(candidate, board,
                         SessionStamp::of(saveCounter, board.problemText.toLatin1(), board.graphFile), candidate, false);
        failed += unwritten;
        if (unwritten.isEmpty()) {
            folder = candidate;
            listed = listedNow;
        } else if (!listedBefore && !lastWrittenHere(SessionFolder(candidate))) {
            // It took nothing of this run's.
            KeptNotes::remove(data, {candidate});
        }
        return unwritten.isEmpty();
    };
    // The working directory chosen while it may take the save; else the
    // folder the run made, made now when it has none.
    if (saved(chosenNow(why))) {
        // The folder made holds an earlier save of the same session.
        dropMade();
    } else {
        const QString made = madeNow(keptParent(), why);
        if (made.isEmpty())
            failed << keptParent() + QStringLiteral(" (a folder for this run's session cannot be made there)");
        // A disk that is full or read-only passes the folder's permissions: a
        // folder made in the per-user folder takes the session instead.
        if (!saved(made) && (made.isEmpty() || !FolderIdentity::same(QFileInfo(made).absolutePath(), data))) {
            const QString spare = SessionFolder::keptName(data);
            if (FileOwner::makePath(spare)) {
                std::unique_ptr<FolderHold> kept = std::move(madeHold);
                madeHold.reset(new FolderHold(spare));
                // Once the spare took the save, the folder that failed goes
                // (it holds nothing, or an earlier save); else the spare does.
                if (saved(spare))
                    std::swap(madeHold, kept);
                dropMade();
                madeHold = std::move(kept);
            }
        }
    }
    // Nothing of a folder made for a copy that could not be written stays behind.
    if (folder.isEmpty() && madeHold && !SessionFolder(madeFolder()).holdsFiles())
        dropMade();
    if (!folder.isEmpty()) {
        result.filesIn = folder;
        if (apartIn.isEmpty())
            log(QStringLiteral("Another run of the program writes where the session is kept: this run's session is "
                               "autosaved in ")
                    + folder
                    + QStringLiteral(". A quit once that run has ended saves it where the session is kept (keeping "
                                     "aside, once, what that run left there)")
                    + (listed ? QStringLiteral("; otherwise the next start names the folder.") : QStringLiteral(".")),
                LogKind::Kept);
        else if (!FolderIdentity::same(folder, apartIn))
            log(QStringLiteral("This run's session is autosaved in ") + folder + QStringLiteral(" from now on")
                    + (why.isEmpty() ? QString() : QStringLiteral(": ") + why.join(QStringLiteral("; ")))
                    + QLatin1Char('.'),
                LogKind::Kept);
        if (!failed.isEmpty() && !FolderIdentity::same(folder, apartIn))
            log(QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "))
                    + QStringLiteral(": this run's session is autosaved in ") + folder + QStringLiteral(" instead."),
                LogKind::Error);
        apartIn = folder;
        autosaveFailureTold = false;
        return result;
    }
    result.filesFailed = failed;
    // Said once, as a failed autosave is; the first time with why it went
    // apart: the session the start brought back may be the other run's.
    if (!autosaveFailureTold)
        log((apartIn.isEmpty() ? QStringLiteral("Another run of the program writes where the session is kept, and no "
                                                "folder of this run's own takes its session. ")
                               : QString())
                + QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", ")),
            LogKind::Error);
    autosaveFailureTold = true;
    return result;
}

void SessionStore::dropMade()
{
    if (!madeHold)
        return;
    const QString made = madeFolder();
    // Made for a save that never reached it: nothing of it stays.
    if (madeHold->alone() && !SessionFolder(made).holdsFiles()
        && KeptNotes::state(dataFolder(), made) != KeptNotes::Named) {
        KeptNotes::remove(dataFolder(), {made});
        SessionFolder::dropKept(made);
    } else {
        dropOwnCopy(made, true, true, madeHold.get());
    }
    madeHold.reset();
}

void SessionStore::dropOwnCopy(const QString &folder, bool remove, bool forget, FolderHold *hold)
{
    const QString data = dataFolder();
    // A folder a start named is the researcher's: it stays as named.
    if (KeptNotes::state(data, folder) == KeptNotes::Named)
        return;
    // Only the files this run wrote there, in a folder it made, while it
    // holds it and no other run does.
    const SessionFolder own(folder);
    if (remove && hold && hold->alone() && own.copy.isSet() && ownCopies.contains(own.copy.text())) {
        for (const QString &path : SessionFolder::files(folder))
            QFile::remove(path);
        QDir().rmdir(folder);
    }
    if (forget)
        KeptNotes::remove(data, {folder});
}
