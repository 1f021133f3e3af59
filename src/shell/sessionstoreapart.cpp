// Where a run autosaves while another run writes where the session is kept:
// its own folder, the working directory it chose, and what it keeps of them.
// The table is SessionStore's (sessionstore.h); the rest of it is in
// sessionstore.cpp.
#include "shell/sessionstore.h"

#include "common/fileowner.h"
#include "shell/folderhold.h"
#include "shell/keptnotes.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString heldFolder(const std::unique_ptr<FolderHold> &hold)
{
    return hold ? hold->folder() : QString();
}
} // namespace

QString SessionStore::ownFolder() const
{
    return heldFolder(ownHold);
}

QString SessionStore::formerOwn() const
{
    return heldFolder(formerHold);
}

QString SessionStore::chosenWaiting() const
{
    return heldFolder(chosenHold);
}

void SessionStore::chooseWorkingDirectory(const QString &dir, const SessionFolder &found)
{
    // Saves made from now on outrank every copy the folder holds.
    saveCounter = qMax(saveCounter, found.newestCounter());
    // A claim: the place is this run's once no other run holds it.
    takePlace();
    const QString place = storedPlace();
    wd = dir;
    // A new choice: one still waiting for another run to leave it goes (its
    // line stays: that run may have left its session there).
    std::unique_ptr<FolderHold> held;
    if (samePath(dir, chosenWaiting()))
        held = std::move(chosenHold);
    leaveChosenWaiting(false);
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
    if (writesPlace()) {
        // Another run autosaves there: its last save may be its last of all.
        held.reset();
        if (placeFolderHold && samePath(dir, placeFolderHold->folder()) ? !placeFolderHold->alone()
                                           : FolderHold::heldByARun(dir))
            keepLeftBehind(dir, nullptr, QStringLiteral("this run writes its session there all the same"));
        return;
    }
    // Where the session is kept stays the other run's: the folder chosen is
    // this run's own, unless it is that place, in which this run makes one.
    if (ownFolderChosen || ownHold) {
        // Held until the folder chosen took a save of the session.
        if (!ownFolderChosen && !formerHold)
            formerHold = std::move(ownHold);
        ownHold.reset();
        ownFolderChosen = false;
    }
    if (samePath(dir, place))
        return;
    // One hold per folder: a second one of this run's would stand for another run.
    if (!held && samePath(dir, formerOwn()))
        held = std::move(formerHold);
    ownFolderChosen = true;
    ownHold = held ? std::move(held) : std::unique_ptr<FolderHold>(new FolderHold(dir));
}

void SessionStore::replaceSession()
{
    // The folder of the run's own, made for the session left, keeps it for
    // the next start to name; nothing of this run removes it any more.
    if (ownHold && !ownFolderChosen && !writesPlace()) {
        const QString own = ownFolder();
        const SessionLock lock(dataFolder(), qMin(momentMs, boundedWaitLeft()));
        KeptNotes::remove(dataFolder(), {own});
        KeptNotes::add(dataFolder(), own,
                       QStringLiteral("the session of a run open beside another, left there when that run opened "
                                      "another session"));
        log(own + QStringLiteral(" keeps the session this run left; the next start names it."), LogKind::Kept);
        ownHold.reset();
    }
    // The copies this run saved hold the session left: none is an earlier
    // save of the one now on the boards.
    ownCopies.clear();
    ownAttempts.clear();
    ownKeys.clear();
}

QString SessionStore::ownFolderNow(const Board &board)
{
    const QString data = dataFolder();
    takeChosenBack(board);
    QString left;
    QString waiting;
    if (ownHold) {
        // Another run took it as working directory (its files are not this
        // run's), or a start named it, or it is where the session is kept
        // now: it is no longer this run's.
        const QString folder = ownFolder();
        const SessionFolder own(folder);
        const bool place = samePath(folder, storedPlace());
        const bool ours = !place && QFileInfo(folder).isDir() && KeptNotes::state(data, folder) != KeptNotes::Named
                          && (ownFolderChosen || !own.holdsFiles() || lastWrittenHere(own));
        if (ours) {
            // Held again once the run that held it let it go.
            if (!ownHold->held())
                ownHold.reset(new FolderHold(folder));
            if (ownHold->alone())
                return folder;
        }
        if (ours && ownFolderChosen) {
            // Chosen where another run still autosaves: held, and listed
            // for a start to name once no run holds it.
            waiting = folder;
            chosenHold = std::move(ownHold);
            KeptNotes::add(data, waiting,
                           QStringLiteral("a working directory chosen while another run of the program autosaved "
                                          "there"),
                           KeptNotes::Open);
            ownFolderChosen = false;
        } else {
            left = folder;
            // The other run's now: its note stays for it. Where the session
            // is kept is named by no start: what this run saved there was
            // kept aside by the run that chose it.
            leaveOwnFolder(false, place);
        }
    }
    const QString folder = SessionFolder::keptName(keptParent());
    if (!FileOwner::makePath(folder))
        return QString();
    if (!left.isEmpty())
        log(left + QStringLiteral(" is no longer this run's own (another run uses it, or a start named it): this "
                                  "run's session is autosaved in ")
                + folder + QStringLiteral(" from now on."),
            LogKind::Kept);
    if (!waiting.isEmpty())
        log(QStringLiteral("Another run of the program autosaves in ") + waiting
                + QStringLiteral(", the working directory chosen: this run's session is autosaved in ") + folder
                + QStringLiteral(" until that run has left it."),
            LogKind::Kept);
    ownHold.reset(new FolderHold(folder));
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

bool SessionStore::keepOtherAside(const QString &dir, const Board *board, QString &why)
{
    const SessionFolder found(dir);
    if (!found.holdsFiles() || lastWrittenHere(found) || (board && found.sessionPrint() == board->print()))
        return true;
    const QString made = SessionFolder::keptName(keptParentFor(dir));
    const QString kept = keepFilesAside(dir, made, why);
    if (kept.isEmpty())
        return false;
    // A folder that held them already and is not listed was named, or
    // shown in a box, already: listed again as named, no run drops it.
    KeptNotes::add(dataFolder(), kept,
                   QStringLiteral("the session saved in ") + dir
                       + QStringLiteral(" before this program's saves of another session went there"),
                   kept == made || madeAside.contains(kept) ? KeptNotes::Kept : KeptNotes::Named);
    return true;
}

bool SessionStore::takeChosenBack(const Board &board)
{
    if (!chosenHold)
        return false;
    const QString chosen = chosenWaiting();
    if (!QFileInfo(chosen).isDir()) {
        leaveChosenWaiting(false);
        return false;
    }
    // Chosen since by the run that writes where the session is kept: never
    // this run's to write, and no start names it.
    if (samePath(chosen, storedPlace())) {
        leaveChosenWaiting(true);
        log(chosen + QStringLiteral(" is where the session is kept now: this run's session stays autosaved in ")
                + ownFolder() + QLatin1Char('.'),
            LogKind::Kept);
        return false;
    }
    if (!chosenHold->held())
        chosenHold.reset(new FolderHold(chosen));
    if (!chosenHold->alone())
        return false;
    // The other run's last save there may be its last of all.
    if (!keepLeftBehind(chosen, &board, QStringLiteral("this run's session is autosaved in ") + ownFolder()
                                    + QStringLiteral(" meanwhile")))
        return false;
    // The folder made meanwhile holds an earlier save: dropped once the
    // folder chosen took one.
    if (ownHold) {
        dropFormerOwn();
        formerHold = std::move(ownHold);
    }
    ownHold = std::move(chosenHold);
    ownFolderChosen = true;
    return true;
}

void SessionStore::leaveChosenWaiting(bool forget)
{
    if (!chosenHold)
        return;
    if (forget)
        KeptNotes::remove(dataFolder(), {chosenWaiting()});
    chosenHold.reset();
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
    const bool first = !ownHold;
    QString folder = ownFolderNow(board);
    QStringList failed;
    const auto write = [&] {
        const SessionFolder found(folder);
        // Above every save where the session is kept: the newest copy of all.
        saveCounter = qMax(saveCounter, qMax(SessionFolder(storedPlace()).newestCounter(), found.newestCounter()));
        ++saveCounter;
        return writeSession(folder, board, SessionStamp::of(saveCounter, board.problemText.toLatin1(), board.graphFile),
                            folder);
    };
    if (folder.isEmpty())
        failed << keptParent() + QStringLiteral(" (a folder for this run's session cannot be made there)");
    else
        failed = write();
    // A disk that is full or read-only passes the folder's permissions: the
    // session goes to a folder made in the per-user folder instead.
    if (!failed.isEmpty() && (folder.isEmpty() || !samePath(QFileInfo(folder).absolutePath(), data))) {
        const QString spare = SessionFolder::keptName(data);
        if (FileOwner::makePath(spare)) {
            if (!folder.isEmpty())
                leaveFailedFolder();
            folder = spare;
            ownHold.reset(new FolderHold(spare));
            const QStringList alsoFailed = write();
            if (alsoFailed.isEmpty())
                log(QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "))
                        + QStringLiteral(": this run's session is autosaved in ") + spare + QStringLiteral(" instead."),
                    LogKind::Error);
            failed = alsoFailed.isEmpty() ? QStringList() : failed + alsoFailed;
        }
    }
    if (failed.isEmpty()) {
        result.filesIn = folder;
        // Named at a start once this run has ended, unless its quit saves
        // the session where it is kept.
        KeptNotes::add(data, folder,
                       QStringLiteral("the session of a run open beside another, autosaved there while the "
                                      "other wrote where the session is kept"),
                       KeptNotes::Open);
        // The folder this run autosaved in before it chose this one (or
        // before its disk failed) holds an earlier save of the same session.
        dropFormerOwn();
    } else {
        result.filesFailed = failed;
        // Nothing of a copy that could not be written stays behind.
        if (!folder.isEmpty())
            leaveFailedFolder();
    }
    if (first && failed.isEmpty())
        log(QStringLiteral("Another run of the program writes where the session is kept: this run's session is "
                           "autosaved in ")
                + folder
                + QStringLiteral(". A quit once that run has ended saves it where the session is kept (keeping "
                                 "aside, once, what that run left there); otherwise the next start names the "
                                 "folder."),
            LogKind::Kept);
    // Said once, as a failed autosave is.
    if (!failed.isEmpty() && !autosaveFailureTold)
        log(QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", ")), LogKind::Error);
    autosaveFailureTold = !failed.isEmpty();
    return result;
}

void SessionStore::leaveFailedFolder()
{
    const SessionFolder found(ownFolder());
    if (!found.holdsFiles() && !ownFolderChosen) {
        // Made for this save: nothing of it stays.
        SessionFolder::dropKept(found.dir);
        ownHold.reset();
    } else if (!ownFolderChosen) {
        // Holds an earlier save of this run's: dropped once another folder took a later one.
        dropFormerOwn();
        formerHold = std::move(ownHold);
    } else {
        // A folder chosen keeps what it holds.
        ownHold.reset();
    }
    ownFolderChosen = false;
}

void SessionStore::leaveOwnFolder(bool remove, bool forget)
{
    dropOwnCopy(ownFolder(), remove && !ownFolderChosen, forget, ownHold.get());
    ownHold.reset();
    ownFolderChosen = false;
}

void SessionStore::dropFormerOwn()
{
    if (formerHold)
        dropOwnCopy(formerOwn(), true, true, formerHold.get());
    formerHold.reset();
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
