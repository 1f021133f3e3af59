// What the workspace carries from one run to the next: restore at start, autosave, quit, the
// preferences and the update answer.
#include "shell/mainwidget.h"

#include "analysis/analystwidget.h"
#include "analysis/conjecturewidget.h"
#include "common/cappedread.h"
#include "common/countedsavefile.h"
#include "common/dialogseam.h"
#include "common/safewrite.h"
#include "common/settingsformat.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/console.h"
#include "shell/keptnotes.h"
#include "shell/runmark.h"
#include "shell/sessioncopies.h"
#include "shell/sessionlock.h"
#include "shell/stalefiles.h"
#include "shell/updateprompt.h"
#include "shell/versionchecker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QTimerEvent>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
// Every read passes an empty default: an absent key reads as 0, "" or false.
QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
}

const QString missingFile = SessionFolder::reason(CappedRead::Missing);
const QString damagedFile = SessionFolder::reason(CappedRead::TooLarge);
const QString earlierSave = QStringLiteral("not the last save");
// Set while a restore runs: found at start, the last start stopped in it.
const char *const restoringKey = "restoring";
// A temporary no one touched for this long has no writer, even one this run
// cannot see (another machine on a shared working directory).
constexpr int staleAfterSeconds = 60;

// Why the folder's problem autosave file does not hold the stored problem
// text byte for byte; empty when it does. A text that still reads is an
// earlier save.
QString problemFault(const SessionFolder &folder, const QString &problemText)
{
    if (folder.problemRead != CappedRead::Read)
        return SessionFolder::reason(folder.problemRead);
    if (folder.problem == problemText.toLatin1())
        return QString();
    Graph scratch(QStringLiteral("check"), false);
    Problem other(&scratch, QStringLiteral("check"), false);
    return other.openBytes(folder.problem) ? earlierSave : damagedFile;
}

// Why this build cannot load a problem that checks whole (an item of a later
// release, say): the reader's first complaint; empty when `open` loads it on
// a scratch board.
template <typename Open>
QString problemLoadFault(Open open)
{
    Graph scratch(QStringLiteral("check"), false);
    Problem check(&scratch, QStringLiteral("check"), false);
    QString why;
    QObject::connect(&check, &Problem::signal_console, [&why](const QString &line, bool, int, const QColor &colour) {
        if (why.isEmpty() && colour == QColor(Qt::red))
            why = line;
    });
    if (open(check))
        return QString();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why.isEmpty() ? QStringLiteral("a problem this build cannot read") : why;
}

// The same for a graph, given as the text it is read from (the graph file or
// the graph string, both led by the order).
template <typename Open>
QString graphLoadFault(const QByteArray &text, Open open)
{
    Graph check(QStringLiteral("check"), false);
    if (open(check))
        return QString();
    int digits = 0;
    while (digits < qMin(text.size(), 9) && text.at(digits) >= '0' && text.at(digits) <= '9')
        ++digits;
    const int order = text.left(digits).toInt();
    if (digits > 0 && order > QVN_MAX_NODES)
        return QStringLiteral("a graph of %1 vertices, more than the %2 this build takes").arg(order).arg(QVN_MAX_NODES);
    return QStringLiteral("a graph this build cannot read");
}

// The same for the graph autosave file and the stored graph string.
QString graphFault(const SessionFolder &folder, const QString &graphText)
{
    if (folder.graphRead != CappedRead::Read)
        return SessionFolder::reason(folder.graphRead);
    Graph saved(QStringLiteral("saved"), false);
    if (!saved.loadAutosaveText(folder.graph))
        return damagedFile;
    return saved.graphData() == graphText ? QString() : earlierSave;
}
} // namespace

bool MainWidget::isRunning() const
{
    return optManager && optManager->isRunning();
}

bool MainWidget::quit(bool interactive)
{
    emit signal_halt();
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
    // Held copies keep the guard beside them, for the next start to ask.
    if (!sessionCopiesHeld)
        settings.setValue(QStringLiteral("reload"), reload);
    const SaveResult saved = autosave(SaveKind::Claim);
    if (saved.settingsFault.isEmpty())
        return true;
    // Said while the window is still there, even when the log said it.
    QString text;
    if (!saved.filesIn.isEmpty()) {
        text = settingsNotSaved(saved);
    } else {
        const QString folders = wd.isEmpty() ? dataFolder() : wd + QStringLiteral(", ") + dataFolder();
        text = QStringLiteral("This session is not kept for the next start: the autosave files could not be "
                              "written (")
               + folders + QStringLiteral("), and the settings could not be written: ") + saved.settingsFault
               + QStringLiteral(".");
    }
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
    // Left by a run killed in a write of the settings: a lock no one holds
    // would hold up each write of this run, and with it the start and its
    // end; it goes with the temporary that write noted in it.
    StaleFiles::removeSettingsTemporaries(settings.fileName(), staleAfterSeconds);
    // No other run writes the copies while this start reads them and stores
    // its own; not held while a box waits for the researcher.
    std::unique_ptr<SessionLock> lock(new SessionLock(dataFolder()));
    const SessionCopies copies(settings, dataFolder(), settingsAtStart);
    // Found by this start: whatever becomes of them, no other run saved them since.
    if (!copies.problemKey.isEmpty())
        knownSessions << SessionFolder::sessionPrint(copies.problemKey.toLatin1(), copies.graphKey);
    for (const SessionFolder &folder : copies.folders)
        if (folder.holdsFiles())
            knownSessions << folder.sessionPrint();
    // Folders runs kept sessions aside in since the last start: named in the
    // box, and forgotten once the box was seen.
    QStringList keptSince;
    const QStringList keptFolders = KeptNotes::list(dataFolder(), &keptSince);
    wd = copies.wd;
    // Temporaries of writes a kill cut short, once no other run may be writing them.
    runMark.reset(new RunMark(dataFolder()));
    if (runMark->alone())
        for (const QString &dir : {dataFolder(), wd})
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
    passWorkingDirectory();

    // Left on disk by a restore that never ended: its "reload" false stands
    // in for a ticked preference, and the copies it skipped are still the
    // last session. Another run's start that is bringing the session back
    // now leaves the same mark: no start stopped then.
    const bool guardLeft = settings.value(QLatin1String(restoringKey), false).toBool();
    const bool stoppedRestore = guardLeft && !restoringElsewhere();
    if (guardLeft)
        reload = true;
    emit signal_reload(reload);
    const bool stored = copies.anythingStored();
    bool bringBack = reload && stored;
    if (stoppedRestore && stored) {
        lock.reset();
        bringBack = askAfterStoppedRestore(copies);
        lock.reset(new SessionLock(dataFolder()));
    }
    if (!bringBack && !sessionCopiesHeld) {
        // Emptied at every start that brings nothing back; the stamp says
        // the keys hold no session now.
        settings.setValue(QStringLiteral("problem"), QString());
        settings.setValue(QStringLiteral("autosave"), SessionStamp(saveCounter).text());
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
        settings.setValue(QStringLiteral("reload"), false);
        settings.setValue(QLatin1String(restoringKey),
                          QString::number(::getpid()) + QLatin1Char('@') + QSysInfo::machineHostName());
        // Settings that take no write keep their copy of the session.
        const bool settingsWritable = syncSettings().isEmpty();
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
        if (problemBack) {
            const QString problemText = problem_->saveString();
            const QString graphText = graph_->graphData();
            knownSessions << SessionFolder::sessionPrint(problemText.toLatin1(), graphText);
            settings.setValue(QStringLiteral("problem"), problemText);
            settings.setValue(QStringLiteral("graph"), graphText);
            settings.setValue(QStringLiteral("autosave"),
                              SessionStamp::of(saveCounter, problemText.toUtf8(), graphText.toUtf8()).text());
        }
        SaveResult restoreSave;
        restoreSave.settingsFault = syncSettings();
        lock.reset();
        logSettingsFault(restoreSave);
        // The box says why, and which copies: a bare one would blame a problem that may be fine.
        if (!problemBack) {
            DialogSeam::warning(this, QStringLiteral("Error"),
                                QStringLiteral("Unable to load problem ")
                                    + (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
            note.clear();
        } else if (!graphBack)
            DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
        settings.setValue(QStringLiteral("reload"), true);
        settings.remove(QLatin1String(restoringKey));
        settings.sync();
        // Later autosaves go where the workspace writes, wherever the restore read.
        passWorkingDirectory();
    }
    lock.reset();
    if (!keptSince.isEmpty()) {
        QStringList lines{QStringLiteral("Sessions kept aside since the last start:")};
        lines << keptSince;
        if (!note.isEmpty())
            lines.prepend(note);
        note = lines.join(QLatin1Char('\n'));
    }
    if (!note.isEmpty())
        DialogSeam::warning(this, QStringLiteral("Warning"), note);
    if (!keptFolders.isEmpty() && !DialogSeam::ending()) {
        const SessionLock named(dataFolder());
        KeptNotes::remove(dataFolder(), keptFolders);
    }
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
        autosave(SaveKind::Claim);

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
    reload = on;
    settings.setValue(QStringLiteral("reload"), on);
    keepPreferenceChange();
}

// A preference the settings cannot take is said, once, by a save of the
// session, whose side files also carry the reload preference and the
// working directory to the next start.
void MainWidget::keepPreferenceChange()
{
    if (!syncSettings().isEmpty())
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
    // Another session's files there are replaced by nothing before the user says what becomes of them.
    const SessionFolder found(chosen);
    if (holdsOtherSession(found)) {
        const QString kept = SessionFolder::keptName(chosen);
        const QMessageBox::StandardButton answer = DialogSeam::question(
            this, QStringLiteral("Working directory"),
            chosen + QStringLiteral(" holds the autosave files of another session.\n\nYes opens that session; the "
                                    "current one stays saved in ")
                + autosaveFolder()
                + QStringLiteral(".\nNo keeps the current session, saved there from now on; the files found are "
                                 "first kept aside in ")
                + kept + QStringLiteral(".\nCancel leaves the working directory as it is."),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QString refused;
        if (answer == QMessageBox::No) {
            const QString why = SessionFolder::copyAside(chosen, kept);
            if (why.isEmpty())
                knownSessions << found.sessionPrint();
            else
                refused = QStringLiteral("The files found in ") + chosen + QStringLiteral(" could not be kept aside: ")
                          + why + QStringLiteral(".");
        } else if (answer == QMessageBox::Yes) {
            // The current session first, where it is kept now.
            autosave(SaveKind::Claim);
            bool graphBack = false;
            if (!openFolderSession(found, graphBack))
                refused = QStringLiteral("The session found in ") + chosen
                          + QStringLiteral(" could not be opened: its problem file cannot be read.");
            else
                graph_->update_display();
        } else {
            return;
        }
        if (!refused.isEmpty()) {
            DialogSeam::warning(this, QStringLiteral("Warning"),
                                refused + QStringLiteral("\nThe working directory stays ")
                                    + (wd.isEmpty() ? dataFolder() : wd) + QStringLiteral("."));
            return;
        }
    }
    // Saves made from now on outrank every copy the folder holds.
    saveCounter = qMax(saveCounter, found.newestCounter());
    settings.setValue(QStringLiteral("wd"), chosen);
    wd = chosen;
    passWorkingDirectory();
    // Said in the box below, while the choice is in mind; the autosave then
    // keeps quiet about it until the directory takes a file again.
    CountedSaveFile probe(chosen + QStringLiteral("/.qvnpb"));
    autosaveFailureTold = !probe.open(QIODevice::WriteOnly);
    probe.close();
    // The choice is on disk at once: "wd" with the boards' session, in one
    // write of the settings, then in the folder's files. A run ended at any
    // point brings back the session the boards hold now, or the one before.
    if (sessionCopiesHeld)
        keepPreferenceChange();
    else
        autosave(SaveKind::Claim);
    if (autosaveFailureTold)
        DialogSeam::warning(this, QStringLiteral("Warning"),
                            QStringLiteral("Cannot write to ") + chosen + QStringLiteral(".\nThe work is autosaved in ")
                                + dataFolder() + QStringLiteral(" instead."));
}

bool MainWidget::holdsOtherSession(const SessionFolder &folder) const
{
    if (!folder.holdsFiles())
        return false;
    // This run's own save there, or the folder it saves in anyway.
    if ((folder.copy.isSet() && ownCopies.contains(folder.copy.text()))
        || QFileInfo(folder.dir).canonicalFilePath() == QFileInfo(autosaveFolder()).canonicalFilePath())
        return false;
    if (folder.problemRead != CappedRead::Read || folder.problem != problem_->saveString().toLatin1())
        return true;
    Graph saved(QStringLiteral("saved"), false);
    return !saved.loadAutosaveText(folder.graph) || saved.graphData() != graph_->graphData();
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
    const QString kept = SessionFolder::keptName(keptParent());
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

void MainWidget::slot_new_version_available(QString fileName)
{
    QVN_ASSERT_GUI_THREAD();
    updatePrompt->slot_new_version_available(fileName);
}

void MainWidget::timerEvent(QTimerEvent *)
{
    // The autosave timer is the workspace's only timer.
    autosave();
}

void MainWidget::passWorkingDirectory()
{
    problem_->setWD(wd);
    graph_->setWD(wd);
    analystWidget->setWD(wd);
    vanalystWidget->setWD(wd);
    const QString place = autosaveFolder();
    problem_->setAutosaveDir(place);
    graph_->setAutosaveDir(place);
}

// The per-user data folder, made when missing (it may have been removed since
// the start).
QString MainWidget::dataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

// One place for the autosave files, whatever folder the dialogs remember: the
// working directory, else the data folder. A working directory that cannot be
// written keeps its place; each autosave tries it again.
QString MainWidget::autosaveFolder() const
{
    return wd.isEmpty() ? dataFolder() : wd;
}

// Brings back the newest whole copy of the last session: from the folder
// whose files hold it, else from the keys. Gives what the user must hear,
// empty when the newest copy served.
QString MainWidget::restoreSession(const SessionCopies &copies, bool &problemBack, bool &graphBack,
                                   bool &graphLaidOut, bool settingsWritable)
{
    problemBack = graphBack = graphLaidOut = false;
    SessionCopies left = copies;
    left.unloadable = setAsideUnloadable(left);
    // The copy brought back is stored as newer than those set aside.
    if (!left.unloadable.isEmpty())
        ++saveCounter;
    QString note;
    const int newest = left.newestFolder();
    if (newest >= 0)
        note = restoreFromFolder(left, newest, problemBack, graphBack, graphLaidOut);
    else if (left.keys == SessionCopies::Whole || left.keys == SessionCopies::Legacy)
        note = restoreFromKeys(left, problemBack, graphBack, graphLaidOut);
    else
        note = restoreUnchecked(left, problemBack, graphBack, graphLaidOut);
    if (!problemBack && !left.unloadable.isEmpty())
        note += QStringLiteral("\nNo other copy could be loaded: the start begins with an empty board.");
    const QStringList kept = keepUnrestored(left, problemBack, settingsWritable);
    if (!kept.isEmpty())
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + kept.join(QLatin1Char('\n'));
    return note;
}

namespace {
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

bool writable(const QString &dir)
{
    return QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}
} // namespace

QStringList MainWidget::keepUnrestored(const SessionCopies &copies, bool problemBack, bool settingsWritable)
{
    QStringList lines;
    const QByteArray board = problemBack
                                 ? SessionFolder::sessionPrint(problem_->saveString().toLatin1(), graph_->graphData())
                                 : QByteArray();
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
            unloadableHeld = true;
            line += QStringLiteral("it could not be kept aside (") + failed
                    + QStringLiteral("): nothing of this run is saved over it");
        }
        lines << line;
    };
    // A whole copy left out while another came back is an earlier save: the
    // newest that loads came back. Whatever else is left out is kept.
    for (const SessionFolder &folder : copies.folders) {
        if (folder.dir != target || !folder.holdsFiles() || folder.sessionPrint() == board || !writable(target)
            || (problemBack && folder.copy.isSet()))
            continue;
        QStringList files;
        for (const QString &path : {Problem::autosavePath(folder.dir), Graph::autosavePath(folder.dir),
                                    SessionFolder::sidePath(folder.dir)})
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
            const QString failed = SessionFolder::keepAside(kept, problem, graph, QByteArray());
            return failed.isEmpty() ? copies.keepSettingsFile(kept) : failed;
        });
    }
    return lines;
}

bool MainWidget::restoringElsewhere() const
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

QString MainWidget::keptParent() const
{
    return writable(wd) ? wd : dataFolder();
}

// A whole copy this build cannot load (an item of a later release, a graph of
// more vertices than it takes) is kept aside as it is, before anything is
// written over it, and left out: the restore goes on to the next newest
// whole copy. When one cannot be kept aside, the stored copies are held for
// the whole run.
QStringList MainWidget::setAsideUnloadable(SessionCopies &left)
{
    QStringList lines;
    for (;;) {
        const int index = left.newestFolder();
        QString path, why;
        if (index >= 0) {
            const SessionFolder &folder = left.folders.at(index);
            path = Problem::autosavePath(folder.dir);
            why = problemLoadFault([&folder](Problem &p) { return p.openBytes(folder.problem); });
            if (why.isEmpty()) {
                path = Graph::autosavePath(folder.dir);
                why = graphLoadFault(folder.graph, [&folder](Graph &g) { return g.loadAutosaveText(folder.graph); });
            }
        } else if (left.keys == SessionCopies::Whole || left.keys == SessionCopies::Legacy) {
            path = left.settingsFile;
            why = problemLoadFault([&left](Problem &p) { return p.openString(left.problemKey); });
            if (why.isEmpty())
                why = graphLoadFault(left.graphKey.toLatin1(), [&left](Graph &g) {
                    return left.graphKey.isEmpty() || g.loadqvn(left.graphKey, true);
                });
        }
        if (why.isEmpty())
            return lines;
        const QString kept = SessionFolder::keptName(keptParent());
        const QString failed = left.keepNewestAside(kept);
        QString line = path + QStringLiteral(": cannot be loaded (") + why + QStringLiteral("); ");
        if (failed.isEmpty()) {
            line += QStringLiteral("kept aside in ") + kept;
        } else {
            unloadableHeld = true;
            line += QStringLiteral("it could not be kept aside (") + failed
                    + QStringLiteral("): nothing of this run is saved over it");
        }
        lines << line;
        left.leaveOutNewest();
    }
}

// No copy is whole by its stamp. One that still reads may yet be the last
// session: an earlier release writes its copies without stamps, beside ours.
// Left out, it would be overwritten at the next tick; brought back, the user
// is told to look it over. The files first (they carry the layout), else the
// keys; when none reads, nothing comes back.
QString MainWidget::restoreUnchecked(const SessionCopies &copies, bool &problemBack, bool &graphBack,
                                     bool &graphLaidOut)
{
    QString source;
    QByteArray problemFile;
    for (const SessionFolder &folder : copies.folders) {
        if (folder.problemRead != CappedRead::Read || folder.graphRead != CappedRead::Read
            || !problem_->openBytes(folder.problem))
            continue;
        problemFile = folder.problem;
        graph_->setAutosaveDir(folder.dir);
        problemBack = true;
        graphBack = graphLaidOut = graph_->loadAutosaveText(folder.graph);
        source = QStringLiteral("the autosave files in ") + folder.dir;
        break;
    }
    if (!problemBack && !copies.problemKey.isEmpty() && problem_->openString(copies.problemKey)) {
        problemBack = true;
        problemFile = copies.problemKey.toLatin1();
        graphBack = !copies.graphKey.isEmpty() && graph_->loadqvn(copies.graphKey, true);
        source = QStringLiteral("the copy kept in the settings");
    }
    if (graphBack) {
        graph_->changeBest();
        graph_->best_backup();
    }
    if (!problemBack)
        return restoreNote(copies.faults(), QString());
    return restoreNote(copies.faults(problemFile, graphBack ? graph_->graphData() : QString()),
                       QStringLiteral("No copy of the last session could be checked whole: the session was brought "
                                      "back from ")
                           + source + QStringLiteral(" as it reads; look it over."));
}

// What a restore tells: the copies that could not serve, where the session
// came from, and the working directory's absence around them.
QString MainWidget::restoreNote(const QStringList &faults, const QString &source, const QString &header)
{
    const bool wdMissing = !wd.isEmpty() && !QFileInfo(wd).isDir();
    QStringList lines;
    if (wdMissing)
        lines << QStringLiteral("The working directory ") + wd + QStringLiteral(" is missing.");
    if (!faults.isEmpty())
        lines << header << faults;
    if (!source.isEmpty())
        lines << source;
    if (wdMissing) {
        lines << QStringLiteral("Until it can be written again, the work is autosaved in ") + dataFolder()
                     + QStringLiteral(".");
        // Said here; the autosave keeps quiet about it until the directory takes a file again.
        autosaveFailureTold = true;
    }
    return lines.join(QLatin1Char('\n'));
}

// The folder's files, newer than the keys or as new and with their layout.
// Older copies are no news (the next save replaces them); copies that cannot
// be read or are damaged are named.
QString MainWidget::restoreFromFolder(const SessionCopies &copies, int index, bool &problemBack, bool &graphBack,
                                      bool &graphLaidOut)
{
    const SessionFolder &folder = copies.folders.at(index);
    problemBack = openFolderSession(folder, graphBack);
    graphLaidOut = graphBack;
    if (!problemBack)
        return QString();
    ownCopies.insert(folder.copy.text());
    const QStringList faults = copies.faults();
    return restoreNote(faults, faults.isEmpty() ? QString()
                                                : QStringLiteral("The last session was brought back from the "
                                                                 "autosave files in ")
                                                      + folder.dir + QStringLiteral("."));
}

// Brings back the session the keys hold, the newest whole copy: from the
// autosave files of the working directory, else of the data folder, when one
// holds it whole; else from the keys, with the graph file's layout when that
// file still holds the stored graph. Older files never stand in for the keys.
// Gives what the user must hear, empty when the files served.
QString MainWidget::restoreFromKeys(const SessionCopies &copies, bool &problemBack, bool &graphBack,
                                    bool &graphLaidOut)
{
    const QString &problemText = copies.problemKey;
    const QString &graphText = copies.graphKey;
    const QString data = dataFolder();
    const SessionFolder *whole = nullptr;
    const SessionFolder *graphFolder = nullptr;
    QStringList faults;
    for (const SessionFolder &folder : copies.folders) {
        // An earlier release's keys with no files here: its normal state.
        if (copies.keys == SessionCopies::Legacy && !folder.holdsFiles() && folder.sideState == SessionFolder::NoSide)
            continue;
        const QString &dir = folder.dir;
        QString problemWrong = problemFault(folder, problemText);
        QString graphWrong = graphText.isEmpty() ? QString() : graphFault(folder, graphText);
        // A dated file that matches none of its stamps is damaged, even when it still reads.
        const QMap<QString, QString> dated = folder.faultsByFile();
        if (!problemWrong.isEmpty())
            problemWrong = dated.value(Problem::autosavePath(dir), problemWrong);
        if (!graphWrong.isEmpty())
            graphWrong = dated.value(Graph::autosavePath(dir), graphWrong);
        if (problemWrong.isEmpty() && graphWrong.isEmpty()) {
            whole = &folder;
            break;
        }
        if (graphWrong.isEmpty() && !graphFolder)
            graphFolder = &folder;
        // A whole copy older than the keys is no news, loaded or not: the next save replaces it.
        if (folder.copy.isSet())
            continue;
        // The data folder only stands in for a working directory: files it never held are no news.
        const bool standIn = !wd.isEmpty() && dir == data;
        if (!problemWrong.isEmpty() && !(standIn && problemWrong == missingFile))
            faults << Problem::autosavePath(dir) + QStringLiteral(": ") + problemWrong;
        if (!graphWrong.isEmpty() && !(standIn && graphWrong == missingFile))
            faults << Graph::autosavePath(dir) + QStringLiteral(": ") + graphWrong;
    }
    // Files that hold the session whole make the others no news.
    if (whole) {
        graphFolder = whole;
        faults.clear();
        if (whole->copy.isSet())
            ownCopies.insert(whole->copy.text());
    }
    faults = copies.unloadable + faults;

    // A file that holds the problem holds the stored text byte for byte.
    problemBack = problem_->openString(problemText);
    graphLaidOut = false;
    graphBack = false;
    if (!problemBack)
        return QString();
    if (!graphText.isEmpty()) {
        if (graphFolder) {
            graph_->setAutosaveDir(graphFolder->dir);
            graphLaidOut = graph_->loadAutosaveText(graphFolder->graph);
        }
        graphBack = graphLaidOut || graph_->loadqvn(graphText, true);
        if (graphBack) {
            graph_->changeBest();
            graph_->best_backup();
        }
    }

    // An earlier release keeps the session in the keys alone, and older
    // whole files are no news: nothing to tell then, unless the box says more.
    const bool keysAlone = faults.isEmpty() && (wd.isEmpty() || QFileInfo(wd).isDir());
    QString source;
    if (!whole && !keysAlone)
        source = QStringLiteral("The last session was brought back from the copy kept in the settings.");
    else if (whole && !faults.isEmpty())
        source = QStringLiteral("The last session was brought back from the autosave files in ") + whole->dir
                 + QStringLiteral(".");
    return restoreNote(faults, source, QStringLiteral("The autosave files could not be used:"));
}

// Read afresh at each save: another run on the same settings may have
// written the folder since.
SessionStamp MainWidget::knownCopy(const QString &dir)
{
    return SessionFolder(dir).copy;
}

QStringList MainWidget::writeAutosaves(const QString &dir, const QByteArray &problemFile, const QByteArray &graphFile,
                                       const SessionStamp &stamp, const QString &sideWd)
{
    // The side file first, naming the copy the folder holds and the one it
    // is about to hold: cut short anywhere, the folder keeps a dated copy
    // unless both files were being replaced.
    QList<SessionStamp> stamps;
    const SessionStamp held = knownCopy(dir);
    if (held.isSet() && held.counter != stamp.counter)
        stamps << held;
    stamps << stamp;
    const QStringList paths{Problem::autosavePath(dir), Graph::autosavePath(dir)};
    if (!SessionFolder::writeSide(dir, saveCounter, reload, sideWd, stamps) || !SafeWrite::write(paths[0], problemFile))
        return paths;
    if (!SafeWrite::write(paths[1], graphFile))
        return paths;
    ownCopies.insert(stamp.text());
    return QStringList();
}

QString MainWidget::syncSettings()
{
    StaleFiles::clearSettingsLock(settings.fileName());
    SettingsFormat::takeWriteError();
    settings.sync();
    // A store keeps the first error it met for good: a fresh one on the same
    // file says how this write went (it writes what is still pending).
    QSettings check;
    check.sync();
    if (check.status() == QSettings::NoError)
        return QString();
    QString why = SettingsFormat::takeWriteError();
    if (why.isEmpty())
        why = SettingsFormat::whyUnwritten(check);
    if (why.isEmpty())
        why = QStringLiteral("the file could not be written");
    return why + QStringLiteral(" (") + check.fileName() + QStringLiteral(")");
}

void MainWidget::logSettingsFault(const SaveResult &result)
{
    if (result.settingsFault.isEmpty()) {
        settingsFailureTold = false;
    } else if (!settingsFailureTold) {
        settingsFailureTold = true;
        console_->append(settingsNotSaved(result), false, 0, QColor(Qt::red));
    }
}

QString MainWidget::settingsNotSaved(const SaveResult &result)
{
    QString text = QStringLiteral("settings could not be saved: ") + result.settingsFault;
    if (!result.filesIn.isEmpty())
        text += QStringLiteral("; the session is kept in ") + Problem::autosavePath(result.filesIn)
                + QStringLiteral(", ") + Graph::autosavePath(result.filesIn);
    return text;
}

// The keys and the files each hold the session whole, stamped with one new
// save counter, above that of every copy any run saved there. The keys reach
// the disk first, so a run cut short between the two leaves the newer copy
// in the keys. Files the working directory cannot take go to the data
// folder, which the next start also reads; wd and "wd" stay as they are. The
// data folder's side file keeps the preferences whatever folder took the
// files. Each failure is said once, not at every tick, until a write
// succeeds again. A copy of another run's session found there is never
// written over unkept: see SaveKind.
MainWidget::SaveResult MainWidget::autosave(SaveKind kind)
{
    // Whoever saves (a tick, a quit, a signal, a preference), copies the
    // researcher has not yet settled stay as they are.
    if (sessionCopiesHeld)
        return SaveResult();
    const QString problemText = problem_->saveString();
    const QString graphText = graph_->graphData();
    const QByteArray problemFile = problemText.toLatin1();
    const QByteArray graphFile = graph_->autosaveText();
    const QByteArray board = SessionFolder::sessionPrint(problemFile, graphText);
    const QString data = dataFolder();
    const SessionLock lock(data);

    // What the places hold now, whoever saved it: another run open at the
    // same time may have saved since this one last did. Read from the file
    // itself: this run's own changes still go in one write with the session.
    QByteArray settingsBytes;
    if (CappedRead::read(settings.fileName(), Problem::maxAutosaveSize + Graph::maxFileSize, settingsBytes)
        != CappedRead::Read)
        settingsBytes.clear();
    QSettings::SettingsMap onDisk;
    {
        QBuffer buffer(&settingsBytes);
        if (buffer.open(QIODevice::ReadOnly))
            SettingsFormat::read(buffer, onDisk);
    }
    const QString storedProblem = onDisk.value(QStringLiteral("problem")).toString();
    const QString storedGraph = onDisk.value(QStringLiteral("graph")).toString();
    SessionStamp storedStamp;
    SessionStamp::fromText(onDisk.value(QStringLiteral("autosave")).toString(), storedStamp);
    const QString target = writable(wd) ? wd : data;
    const SessionFolder place(target);
    const auto another = [&](const QByteArray &print) { return print != board && !knownSessions.contains(print); };
    const bool keysOther =
        !storedProblem.isEmpty() && another(SessionFolder::sessionPrint(storedProblem.toLatin1(), storedGraph));
    const bool filesOther = place.holdsFiles() && another(place.sessionPrint());
    if ((keysOther || filesOther)
        && (kind == SaveKind::Tick
            || !keepOtherRunAside(keysOther ? settingsBytes : QByteArray(), filesOther ? &place : nullptr,
                                  storedProblem, storedGraph)))
        return saveApart(problemFile, graphFile, keysOther ? settings.fileName() : target);

    saveCounter = qMax(saveCounter, qMax(storedStamp.counter, place.newestCounter()));
    if (target != data)
        saveCounter = qMax(saveCounter, SessionFolder(data).newestCounter());
    ++saveCounter;
    // The working directory goes with the session it keeps, whatever
    // another run chose since.
    settings.setValue(QStringLiteral("wd"), wd);
    settings.setValue(QStringLiteral("problem"), problemText);
    settings.setValue(QStringLiteral("graph"), graphText);
    settings.setValue(QStringLiteral("autosave"),
                      SessionStamp::of(saveCounter, problemText.toUtf8(), graphText.toUtf8()).text());
    SaveResult result;
    result.settingsFault = syncSettings();

    // Digested once, whichever folders take the files.
    const SessionStamp stamp = SessionStamp::of(saveCounter, problemFile, graphFile);
    QStringList failed = writeAutosaves(autosaveFolder(), problemFile, graphFile, stamp, wd);
    if (failed.isEmpty()) {
        autosaveFailureTold = false;
        result.filesIn = autosaveFolder();
    } else if (!wd.isEmpty()) {
        const QStringList alsoFailed = writeAutosaves(data, problemFile, graphFile, stamp, wd);
        if (alsoFailed.isEmpty())
            result.filesIn = data;
        else
            failed += alsoFailed;
    }
    if (result.filesIn != data) {
        const SessionStamp held = knownCopy(data);
        SessionFolder::writeSide(data, saveCounter, reload, wd,
                                 held.isSet() ? QList<SessionStamp>{held} : QList<SessionStamp>());
    }
    knownSessions << board;
    // Saved where the session is kept: the copy apart is an earlier one of it.
    if (!ownFolder.isEmpty() && !result.filesIn.isEmpty() && result.settingsFault.isEmpty())
        dropOwnFolder();

    logSettingsFault(result);
    if (!failed.isEmpty() && !autosaveFailureTold) {
        autosaveFailureTold = true;
        QString line = QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "));
        if (result.filesIn == data)
            line += QStringLiteral(": the work is autosaved in ") + data + QStringLiteral(" instead");
        console_->append(line, false, 0, QColor(Qt::red));
    }
    return result;
}

bool MainWidget::keepOtherRunAside(const QByteArray &settingsBytes, const SessionFolder *files,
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
    for (const Kept &copy : kept) {
        const QString folder = SessionFolder::keptName(keptParent());
        QString failed;
        QStringList where;
        if (copy.files) {
            failed = SessionFolder::copyAside(copy.files->dir, folder);
            where << copy.files->dir;
        } else {
            // As autosave files too, for the folder to open as a working directory.
            Graph read(QStringLiteral("kept"), false);
            const QByteArray graph = read.loadqvn(settingsGraph, true) ? read.autosaveText() : QByteArray();
            failed = SessionFolder::keepAside(folder, settingsProblem.toLatin1(), graph, QByteArray());
        }
        if (copy.keys) {
            where << settings.fileName();
            const QString file = folder + QLatin1Char('/') + QFileInfo(settings.fileName()).fileName();
            if (failed.isEmpty() && !SafeWrite::write(file, settingsBytes))
                failed = QStringLiteral("cannot write ") + file;
        }
        if (!failed.isEmpty()) {
            console_->append(QStringLiteral("Another run of the program saved its session in ")
                                 + where.join(QStringLiteral(", ")) + QStringLiteral(", which could not be kept aside (")
                                 + failed + QStringLiteral("): nothing of this run is saved over it."),
                             false, 0, QColor(Qt::red));
            return false;
        }
        const QString what = QStringLiteral("the session another run of the program saved in ")
                             + where.join(QStringLiteral(" and "))
                             + QStringLiteral(", before a later run wrote its own there");
        KeptNotes::add(dataFolder(), folder, what);
        console_->append(folder + QStringLiteral(" keeps ") + what + QStringLiteral("."), false, 0,
                         QColor(Qt::darkGreen));
    }
    if (keys)
        knownSessions << keysPrint;
    if (files)
        knownSessions << files->sessionPrint();
    return true;
}

MainWidget::SaveResult MainWidget::saveApart(const QByteArray &problemFile, const QByteArray &graphFile,
                                             const QString &place)
{
    const bool first = ownFolder.isEmpty();
    if (first)
        ownFolder = SessionFolder::keptName(keptParent());
    SaveResult result;
    ++saveCounter;
    QDir().mkpath(ownFolder);
    const QStringList failed = writeAutosaves(ownFolder, problemFile, graphFile,
                                              SessionStamp::of(saveCounter, problemFile, graphFile), ownFolder);
    if (failed.isEmpty()) {
        result.filesIn = ownFolder;
        // Named at the next start, unless this run's quit saves the session where it is kept.
        KeptNotes::add(dataFolder(), ownFolder,
                       QStringLiteral("the session of a run open beside another, autosaved there while the other "
                                      "saved its own in ")
                           + place);
    }
    if (first && failed.isEmpty())
        console_->append(QStringLiteral("Another run of the program saved its session in ") + place
                             + QStringLiteral(" after this run last did: this run's session is autosaved in ")
                             + ownFolder
                             + QStringLiteral(" until it quits; the quit keeps the other session aside and saves "
                                              "this one where the session is kept."),
                         false, 0, QColor(Qt::darkGreen));
    // Said once, as a failed autosave is.
    if (!failed.isEmpty() && !autosaveFailureTold)
        console_->append(QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", ")), false, 0,
                         QColor(Qt::red));
    autosaveFailureTold = !failed.isEmpty();
    return result;
}

void MainWidget::dropOwnFolder()
{
    // Only the files this run wrote there.
    const SessionFolder own(ownFolder);
    if (own.copy.isSet() && ownCopies.contains(own.copy.text())) {
        for (const QString &path :
             {Problem::autosavePath(ownFolder), Graph::autosavePath(ownFolder), SessionFolder::sidePath(ownFolder)})
            QFile::remove(path);
        QDir().rmdir(ownFolder);
    }
    KeptNotes::remove(dataFolder(), {ownFolder});
    ownFolder.clear();
}
