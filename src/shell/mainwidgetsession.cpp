// What the workspace carries from one run to the next: the start, autosave,
// quit, the preferences and the update answer. Where the session is kept is
// SessionStore's; bringing it back onto the boards is mainwidgetrestore.cpp's.
#include "shell/mainwidget.h"

#include "analysis/analystwidget.h"
#include "analysis/conjecturewidget.h"
#include "common/countedsavefile.h"
#include "common/dialogseam.h"
#include "common/guithread.h"
#include "common/temporarynote.h"
#include "graph/graph.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/console.h"
#include "shell/sessioncopies.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shell/stalefiles.h"
#include "shell/updateprompt.h"
#include "shell/versionchecker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSysInfo>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
// Set while a restore runs: found at start, the last start stopped in it.
const char *const restoringKey = "restoring";
// A temporary no one touched for this long has no writer, even one this run
// cannot see (another machine on a shared working directory).
constexpr int staleAfterSeconds = 60;

} // namespace

bool MainWidget::isRunning() const
{
    return optManager && optManager->isRunning();
}

bool MainWidget::quit(bool interactive)
{
    emit signal_halt();
    // One wait for another run's lock, shown, at most.
    session.beginBoundedWait();
    // A blocking wait: the manager and its optimizers end on their stop flags.
    if (optManager)
        optManager->join();
    // Conjecture engines stop now, not once the workspace is taken apart.
    for (ConjectureWidget *front : {conjectureWidget, vconjectureWidget})
        if (front)
            front->cancel();
    // A table save the researcher asked for is written before the run ends
    // (its window's Cancel still stops it); an end by signal does not wait.
    if (interactive)
        for (AnalystWidget *stack : {analystWidget, vanalystWidget})
            while (stack && stack->saving() && !DialogSeam::ending())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The reload preference goes with the claim, as the latest any run chose;
    // held copies keep the guard beside them, for the next start to ask.
    const SessionStore::SaveResult saved = autosave(SessionStore::SaveKind::Claim);
    // Its last save is made: another run open now may take the place over.
    session.leavePlace();
    // Saved apart, the settings take nothing of the session: without its
    // files it is nowhere.
    const bool nowhere = saved.filesIn.isEmpty() && (saved.apart || !saved.settingsFault.isEmpty());
    const QString choiceUnsaved = session.choiceUnsaved();
    const QString unnamed = session.unnamedFolders();
    // Held for a session a start left out that no save could keep aside.
    const QString notSaved = lastSessionToKeep ? QStringLiteral("This session is not kept for the next start: the "
                                                                "last session, which the start did not bring back, "
                                                                "could not be kept aside, and nothing is saved over it.")
                                               : QString();
    if (!nowhere && saved.settingsFault.isEmpty() && choiceUnsaved.isEmpty() && unnamed.isEmpty() && notSaved.isEmpty())
        return true;
    // Said while the window is still there, even when the log said it.
    QString text;
    if (!nowhere && !saved.settingsFault.isEmpty()) {
        text = SessionStore::settingsNotSaved(saved);
    } else if (nowhere) {
        // Each file with the reason, as the log gives them.
        QString files = saved.filesFailed.join(QStringLiteral(", "));
        if (files.isEmpty()) {
            const QString wd = session.workingDirectory();
            const QString data = SessionStore::dataFolder();
            files = wd.isEmpty() ? data : wd + QStringLiteral(", ") + data;
        }
        text = QStringLiteral("This session is not kept for the next start: the autosave files could not be "
                              "written (")
               + files
               + (saved.apart ? QStringLiteral("), and another run of the program writes where the session is kept.")
                              : QStringLiteral("), and the settings could not be written: ") + saved.settingsFault
                                    + QStringLiteral("."));
    }
    for (const QString &more : {notSaved, choiceUnsaved, unnamed})
        if (!more.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + more;
    if (interactive) {
        DialogSeam::warning(this, QStringLiteral("Warning"), text);
    } else {
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    return true;
}

void MainWidget::slot_init_qvn()
{
    QVN_ASSERT_GUI_THREAD();
    session.setLog([this](const QString &line, SessionStore::LogKind kind) {
        console_->append(line, false, 0, QColor(kind == SessionStore::LogKind::Error ? Qt::red : Qt::darkGreen));
    });
    // A wait for another run's lock shows, at the start as at a quit.
    session.setWaitShown([](bool waiting) {
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // Left by a run killed in a write of the settings: a lock no one holds
    // would hold up each write of this run, and with it the start and its
    // end; it goes with the temporary that write noted in it.
    StaleFiles::removeSettingsTemporaries(settings.fileName(), staleAfterSeconds);
    // Left where the researcher chose by a print or a save that a crash or a
    // kill cut short; this run's own are noted beside them from now on.
    for (const QString &line : StaleFiles::removeNotedTemporaries(SessionStore::dataFolder(), staleAfterSeconds))
        console_->append(line, false, 0, QColor(line.startsWith(QLatin1String("Removed")) ? Qt::darkGreen : Qt::red));
    TemporaryNote::setFolder(SessionStore::dataFolder());
    // No other run writes the copies while this start reads them and stores
    // its own; not held while a box waits for the researcher.
    std::unique_ptr<SessionLock> lock = session.lockCopies();
    const SessionCopies copies(settings, SessionStore::dataFolder(), session.settingsAtStart);
    // Folders runs kept sessions aside in since the last start: named in the
    // box, and forgotten once the box was seen; none a run still writes into.
    QStringList keptSince;
    const QStringList keptFolders = session.begin(copies, staleAfterSeconds, &keptSince);
    passWorkingDirectory();

    // Left on disk by a restore that never ended: its "reload" false stands
    // in for a ticked preference, and the copies it skipped are still the
    // last session. Another run's start that is bringing the session back
    // now leaves the same mark: no start stopped then.
    const bool guardLeft = settings.value(QLatin1String(restoringKey), false).toBool();
    const bool stoppedRestore = guardLeft && !session.restoringElsewhere();
    if (guardLeft)
        session.setReloadFlag(true);
    emit signal_reload(session.reloadFlag());
    const bool stored = copies.anythingStored();
    bool bringBack = session.reloadFlag() && stored;
    if (stoppedRestore && stored) {
        lock.reset();
        bringBack = askAfterStoppedRestore(copies);
        lock = session.lockCopies();
    }
    // Not brought back, yet not thrown away: the first save would write
    // over the last session, which is kept aside before.
    if (!bringBack && stored && !stoppedRestore && session.takePlace() && !keepLastSessionAside(copies)) {
        lastSessionToKeep = QSharedPointer<SessionCopies>::create(copies);
        sessionCopiesHeld = true;
    }
    // Only the run that writes where the session is kept: another run's
    // copies there are that run's, open now.
    if (!bringBack && !sessionCopiesHeld && session.takePlace() && session.mayWriteSettings()) {
        // Emptied at every start that brings nothing back; the stamp says
        // the keys hold no session now.
        settings.setValue(QStringLiteral("problem"), QString());
        settings.setValue(QStringLiteral("autosave"), SessionStamp(session.counter()).text());
        // Cleared by the save of the empty board below, in the same write.
        if (stoppedRestore) {
            settings.setValue(QStringLiteral("reload"), true);
            settings.remove(QLatin1String(restoringKey));
        }
    }
    bool graphLaidOut = false;
    QString note;
    if (bringBack) {
        // On disk before the attempt, the keys left as they are: a restore
        // that brings the program down is not tried again unasked, and the
        // copies it skipped wait for the next start's question. The mark
        // names this run, so that a start meanwhile knows it for one under way.
        const bool guarded = session.mayWriteSettings();
        if (guarded) {
            settings.setValue(QStringLiteral("reload"), false);
            settings.setValue(QLatin1String(restoringKey),
                              QString::number(::getpid()) + QLatin1Char('@') + QSysInfo::machineHostName());
        }
        // Settings that take no write keep their copy of the session.
        const bool settingsWritable = guarded && session.syncSettings().isEmpty();
        bool problemBack = false;
        bool graphBack = false;
        sessionCopiesHeld = true;
        note = restoreSession(copies, problemBack, graphBack, graphLaidOut, settingsWritable);
        // Until the problem is on the board, the stored copies stay the
        // session: a run ended by a signal during the boxes below writes
        // nothing over them.
        sessionCopiesHeld = !problemBack || unloadableHeld;
        // What the board now holds is the newest whole copy; stored at once, a
        // run that ends before its first autosave leaves it to the next start.
        if (problemBack && session.takePlace() && settingsWritable) {
            const QString problemText = problem_->saveString();
            const QString graphText = graph_->graphData();
            const SessionStamp stored = SessionStamp::of(session.counter(), problemText.toUtf8(), graphText.toUtf8());
            session.adoptKeys(stored);
            settings.setValue(QStringLiteral("problem"), problemText);
            settings.setValue(QStringLiteral("graph"), graphText);
            settings.setValue(QStringLiteral("autosave"), stored.text());
        }
        SessionStore::SaveResult restoreSave;
        restoreSave.settingsFault = session.syncSettings();
        lock.reset();
        session.logSettingsFault(restoreSave);
        // The box says why, and which copies: a bare one would blame a problem that may be fine.
        if (!problemBack) {
            DialogSeam::warning(this, QStringLiteral("Error"),
                                QStringLiteral("Unable to load problem ")
                                    + (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
            note.clear();
        } else if (!graphBack)
            DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
        if (guarded) {
            settings.setValue(QStringLiteral("reload"), true);
            settings.remove(QLatin1String(restoringKey));
            session.syncSettings();
        }
        // Later autosaves go where the workspace writes, wherever the restore read.
        passWorkingDirectory();
    }
    lock.reset();
    if (!keptSince.isEmpty()) {
        QStringList lines{QStringLiteral("Sessions kept aside since the last start:")};
        // A folder that holds only what the board now holds can go.
        const QByteArray now = boardNow().print();
        QList<QByteArray> prints;
        for (int i = 0; i < keptSince.size(); ++i) {
            prints << SessionFolder(keptFolders.value(i)).sessionPrint();
            // A session kept twice is said to be one.
            const int first = prints.last().isEmpty() ? -1 : int(prints.indexOf(prints.last()));
            lines << keptSince.at(i)
                         + (prints.last() == now
                                ? QStringLiteral(" (only a copy of the session now in use: safe to delete)")
                            : first < i && first >= 0
                                ? QStringLiteral(" (the same session as ") + keptFolders.value(first)
                                      + QStringLiteral(": one of the two is safe to delete)")
                                : QString());
        }
        if (!note.isEmpty())
            lines.prepend(note);
        note = lines.join(QLatin1Char('\n'));
    }
    if (!note.isEmpty())
        DialogSeam::warning(this, QStringLiteral("Warning"), note);
    if (!keptFolders.isEmpty() && !DialogSeam::ending())
        session.forgetNamed(keptFolders);
    // A box the researcher saw: from now on the board is the session.
    if (bringBack)
        sessionCopiesHeld = (sessionCopiesHeld && DialogSeam::ending()) || unloadableHeld;
    // A graph not read from the autosave file has all its vertices on one
    // point: a circle shows every vertex apart, whatever the graph.
    if (!graphLaidOut)
        slot_place_graph_circle();
    slot_place_graphbak_circle();
    graph_->update_display();
    // Started empty instead of the session a stopped restore skipped: the
    // empty board is the session from now on, on disk before anything else
    // happens, or a run that ends early brings the skipped one back unasked.
    if (stoppedRestore && !bringBack && !sessionCopiesHeld)
        autosave(SessionStore::SaveKind::Claim);
    session.endBoundedWait();

    autosaveTimer = startTimer(60000, Qt::CoarseTimer);

    // A network object makes Qt start threads of its own (bearer, D-Bus) and
    // wait for them: made only when there is an update directory to ask.
    // Without one, the checker and the prompt never reach it. Made without a
    // parent, then adopted after the checker: children die in order, so the
    // checker drops its request while the manager still lives.
    const UpdateSite site = UpdateSite::fromSettings();
    if (site.isValid())
        network = new QNetworkAccessManager;
    versionChecker = new VersionChecker(network, site);
    versionChecker->setParent(this);
    if (network)
        network->setParent(this);
    updatePrompt = new UpdatePrompt(network, this, site);
    updatePrompt->setParent(this);
    connect(versionChecker, &VersionChecker::signal_new_version_available, this,
            &MainWidget::slot_new_version_available);
    QTimer::singleShot(0, versionChecker, &VersionChecker::slot_start);
}

void MainWidget::slot_set_reload(bool on)
{
    session.chooseReload(on);
    keepPreferenceChange();
}

// A preference the settings cannot take is said, once, by a save of the
// session, whose side files also carry the reload preference and the
// working directory to the next start.
void MainWidget::keepPreferenceChange()
{
    if (!session.syncSettings().isEmpty())
        autosave();
}

// The prompt holds the switch and stores it under "noAskUpdate".
void MainWidget::slot_set_ask_update(bool ignore)
{
    updatePrompt->slot_set_ask_update(ignore);
    keepPreferenceChange();
}

void MainWidget::slot_set_qvn_wd()
{
    QVN_ASSERT_GUI_THREAD();
    // The directory the user selected, not the one the dialog was browsing.
    const QString chosen = DialogSeam::getExistingDirectory(
        this, QStringLiteral("Choose qvn default working directory"), QDir::currentPath());
    if (chosen.isEmpty())
        return;
    const QString refused = session.refusedChoice(chosen);
    if (!refused.isEmpty()) {
        DialogSeam::warning(this, QStringLiteral("Warning"),
                            refused + QStringLiteral("\nThe working directory stays ") + session.autosaveFolder()
                                + QStringLiteral("."));
        return;
    }
    // Another session's files there are replaced by nothing before the user says what becomes of them.
    const SessionFolder found(chosen);
    const bool asked = session.holdsOtherSession(found, boardNow());
    if (asked) {
        // The current session first, where this run keeps it: the box names
        // that folder. One wait of a moment at most for another run's lock,
        // from here to the end of the choice.
        session.beginBoundedWait(SessionStore::momentMs);
        const QString stays = autosave(SessionStore::SaveKind::Choice).filesIn;
        const bool waited = session.boundedWaitOver();
        // Named once that save is made: a folder it made may take the name.
        const QString kept = SessionFolder::keptName(SessionFolder::isKeptName(chosen) ? QFileInfo(chosen).absolutePath()
                                                                                        : chosen);
        const QMessageBox::StandardButton answer = DialogSeam::question(
            this, QStringLiteral("Working directory"),
            chosen + QStringLiteral(" holds the autosave files of another session.\n\nYes opens that session; the "
                                    "current one stays saved in ")
                + (stays.isEmpty() ? session.savedIn() : stays)
                + QStringLiteral(".\nNo keeps the current session, saved there from now on; the files found are "
                                 "first kept aside in ")
                + kept + QStringLiteral(".\nCancel leaves the working directory as it is."),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // From the answer on, a moment again, unless the save before the
        // question spent it waiting for another run's lock.
        if (!waited)
            session.beginBoundedWait(SessionStore::momentMs);
        QString refused;
        if (answer == QMessageBox::No) {
            QString why;
            const QString keptIn = session.keepFilesAside(chosen, kept, why);
            if (keptIn.isEmpty())
                refused = QStringLiteral("The files found in ") + chosen + QStringLiteral(" could not be kept aside: ")
                          + why + QStringLiteral(".");
        } else if (answer == QMessageBox::Yes) {
            bool graphBack = false;
            if (!openFolderSession(found, graphBack)) {
                refused = QStringLiteral("The session found in ") + chosen
                          + QStringLiteral(" could not be opened: its problem file cannot be read.");
            } else {
                session.replaceSession();
                graph_->update_display();
            }
        } else {
            return;
        }
        if (!refused.isEmpty()) {
            DialogSeam::warning(this, QStringLiteral("Warning"),
                                refused + QStringLiteral("\nThe working directory stays ")
                                    + session.autosaveFolder() + QStringLiteral("."));
            return;
        }
    }
    if (!asked)
        session.beginBoundedWait(SessionStore::momentMs);
    session.chooseWorkingDirectory(chosen, found);
    passWorkingDirectory();
    // Said in the box below, while the choice is in mind; the autosave then
    // keeps quiet about it until the directory takes a file again.
    CountedSaveFile probe(chosen + QStringLiteral("/.qvnpb"));
    session.autosaveFailureTold = !probe.open(QIODevice::WriteOnly);
    probe.close();
    // The choice is on disk at once: "wd" with the boards' session, in one
    // write of the settings, then in the folder's files. A run ended at any
    // point brings back the session the boards hold now, or the one before.
    // Where the session is kept goes with the session: this run's to name
    // only while it writes there; it waits for the settings' lock as any
    // choice does.
    if (session.writesPlace())
        session.choose(QStringLiteral("wd"), chosen);
    SessionStore::SaveResult saved;
    if (sessionCopiesHeld)
        keepPreferenceChange();
    else
        saved = autosave(SessionStore::SaveKind::Choice);
    if (!session.autosaveFailureTold)
        return;
    // Where the save went, or that no folder took it: never a folder that
    // took nothing.
    QString where = QStringLiteral("The work is autosaved in ")
                    + (saved.filesIn.isEmpty() ? SessionStore::dataFolder() : saved.filesIn)
                    + QStringLiteral(" instead.");
    if (saved.filesIn.isEmpty() && !saved.filesFailed.isEmpty())
        where = QStringLiteral("No other folder takes the autosave files now either (")
                + saved.filesFailed.join(QStringLiteral(", "))
                + (!saved.apart && saved.settingsFault.isEmpty()
                       ? QStringLiteral("): the session is kept in the settings alone (") + settings.fileName()
                             + QStringLiteral("), and each autosave tries the folders again.")
                       : QStringLiteral("): this session is not kept; each autosave tries again."));
    DialogSeam::warning(this, QStringLiteral("Warning"),
                        QStringLiteral("Cannot write to ") + chosen + QStringLiteral(".\n") + where);
}

bool MainWidget::openFolderSession(const SessionFolder &folder, bool &graphBack)
{
    graphBack = false;
    if (folder.problemRead != CappedRead::Read || !problem_->openBytes(folder.problem))
        return false;
    graphBack = folder.graphRead == CappedRead::Read && graph_->loadAutosaveText(folder.graph);
    if (graphBack) {
        graph_->changeBest();
        graph_->best_backup();
    }
    return true;
}

// Asked before anything replaces the copies a stopped restore skipped: a
// session that brings the program down at each restore is left by starting
// empty, and nothing of it is lost.
bool MainWidget::askAfterStoppedRestore(const SessionCopies &copies)
{
    sessionCopiesHeld = true;
    const QString kept = SessionFolder::keptName(session.keptParent());
    const QMessageBox::StandardButton answer = DialogSeam::question(
        this, QStringLiteral("Last session"),
        QStringLiteral("The last start stopped while it was bringing the session back.\n\nYes brings it back now.\n"
                       "No starts with an empty board; the last session is first kept aside in ")
            + kept + QStringLiteral(" (choose that folder as working directory to open it)."),
        QMessageBox::Yes | QMessageBox::No);
    // Ended by a signal before the researcher chose: the copies stay held,
    // and the next start asks again.
    if (DialogSeam::ending())
        return false;
    if (answer == QMessageBox::Yes) {
        // The restore holds them again while it runs.
        sessionCopiesHeld = false;
        return true;
    }
    const QString why = copies.keepNewestAside(kept);
    if (why.isEmpty()) {
        sessionCopiesHeld = false;
    } else {
        DialogSeam::warning(this, QStringLiteral("Warning"),
                            QStringLiteral("The last session could not be kept aside: ") + why
                                + QStringLiteral(".\nIt stays where it is: nothing of this run is saved, and the "
                                                 "next start asks again."));
    }
    return false;
}

// "Reload environment" unticked: the last session stays out of the boards,
// in a new folder named on the log (choose it as working directory to open
// it), unless it holds what the empty board holds or a folder kept aside
// holds it already. One that cannot be kept aside is held: nothing of this
// run is saved over it.
bool MainWidget::keepLastSessionAside(const SessionCopies &copies)
{
    QByteArray problem, graph;
    qint64 counter = 0;
    // At the start, the board holds the empty session.
    if (!copies.newestCopy(problem, graph, counter)
        || (!lastSessionToKeep && SessionFolder::filesPrint(problem, graph) == boardNow().print()))
        return true;
    const QString parent = session.keptParent();
    const QString already = SessionFolder::keptAlready(parent, problem, graph);
    QString kept = already;
    QString why;
    if (already.isEmpty()) {
        kept = SessionFolder::keptName(parent);
        why = copies.keepNewestAside(kept);
    }
    if (why.isEmpty()) {
        console_->append(QStringLiteral("The last session is not brought back (Reload environment is unticked): it "
                                        "is kept aside in ")
                             + kept + QStringLiteral("; choose that folder as working directory to open it."),
                         false, 0, QColor(Qt::darkGreen));
        return true;
    }
    if (!lastSessionToKeep)
        DialogSeam::warning(this, QStringLiteral("Warning"),
                            QStringLiteral("The last session is not brought back (Reload environment is unticked), "
                                           "and it could not be kept aside: ")
                                + why
                                + QStringLiteral(".\nIt stays where it is, and nothing of this run is saved over it "
                                                 "until a save can keep it aside first."));
    return false;
}

void MainWidget::slot_new_version_available(QString fileName)
{
    QVN_ASSERT_GUI_THREAD();
    updatePrompt->slot_new_version_available(fileName);
}

void MainWidget::timerEvent(QTimerEvent *)
{
    // The autosave timer is the workspace's only timer.
    tick();
}

// A tick that finds the lock taken by another run is tried again a moment
// later, never waited for with the window held.
void MainWidget::tick()
{
    if (autosave().waiting && !tickAgain) {
        tickAgain = true;
        QTimer::singleShot(1000, this, [this] {
            tickAgain = false;
            tick();
        });
    }
}

void MainWidget::passWorkingDirectory()
{
    const QString wd = session.workingDirectory();
    problem_->setWD(wd);
    graph_->setWD(wd);
    analystWidget->setWD(wd);
    vanalystWidget->setWD(wd);
    const QString place = session.autosaveFolder();
    problem_->setAutosaveDir(place);
    graph_->setAutosaveDir(place);
}

SessionStore::Board MainWidget::boardNow() const
{
    return SessionStore::Board{problem_->saveString(), graph_->graphData(), graph_->autosaveText()};
}

// Whoever saves (a tick, a quit, a signal, a preference), copies the
// researcher has not yet settled stay as they are.
SessionStore::SaveResult MainWidget::autosave(SessionStore::SaveKind kind)
{
    // The last session a start left out goes aside first, once it can.
    if (lastSessionToKeep && keepLastSessionAside(*lastSessionToKeep)) {
        lastSessionToKeep.reset();
        sessionCopiesHeld = unloadableHeld;
    }
    if (sessionCopiesHeld) {
        // The researcher's choices are not the session's copies.
        session.keepChoices(kind);
        return SessionStore::SaveResult();
    }
    const SessionStore::SaveResult result = session.save(boardNow(), kind);
    if (session.reloadChangedElsewhere) {
        session.reloadChangedElsewhere = false;
        emit signal_reload(session.reloadFlag());
    }
    return result;
}
