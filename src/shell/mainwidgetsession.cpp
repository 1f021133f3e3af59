// What the workspace carries from one run to the next: restore at start, autosave, quit, the
// preferences and the update answer.
#include "shell/mainwidget.h"

#include "analysis/analystwidget.h"
#include "analysis/conjecturewidget.h"
#include "common/dialogseam.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/console.h"
#include "shell/updateprompt.h"
#include "shell/versionchecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QTimerEvent>

namespace {
// Every read passes an empty default: an absent key reads as 0, "" or false.
QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
}

const QString missingFile = QStringLiteral("missing");
const QString unreadableFile = QStringLiteral("cannot be read");
const QString damagedFile = QStringLiteral("damaged");
const QString earlierSave = QStringLiteral("not the last save");

// Opens an autosave file; gives why it cannot be read, or an empty text.
QString openAutosave(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return missingFile;
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return unreadableFile;
    return QString();
}

// Why the problem autosave file in dir does not hold the stored problem text
// byte for byte; empty when it does. A text that still reads is an earlier save.
QString problemFault(const QString &dir, const QString &problemText)
{
    QFile file(Problem::autosavePath(dir));
    const QString fault = openAutosave(file);
    if (!fault.isEmpty())
        return fault;
    const QByteArray bytes = file.readAll();
    if (bytes == problemText.toLatin1())
        return QString();
    Graph scratch(QStringLiteral("check"), false);
    Problem other(&scratch, QStringLiteral("check"), false);
    return other.openString(QString::fromLatin1(bytes)) ? earlierSave : damagedFile;
}

// The same for the graph autosave file and the stored graph string.
QString graphFault(const QString &dir, const QString &graphText)
{
    {
        QFile file(Graph::autosavePath(dir));
        const QString fault = openAutosave(file);
        if (!fault.isEmpty())
            return fault;
    }
    Graph saved(QStringLiteral("saved"), false);
    saved.setAutosaveDir(dir);
    if (!saved.autoload())
        return damagedFile;
    return saved.graphData() == graphText ? QString() : earlierSave;
}
} // namespace

bool MainWidget::isRunning() const
{
    return optManager && optManager->isRunning();
}

bool MainWidget::quit()
{
    emit signal_halt();
    // A blocking wait: the manager and its optimizers end on their stop flags.
    if (optManager)
        optManager->join();
    // Conjecture engines stop now, not once the workspace is taken apart.
    for (ConjectureWidget *front : {conjectureWidget, vconjectureWidget})
        if (front)
            front->cancel();
    const bool filesKept = autosave();
    settings.setValue(QStringLiteral("reload"), reload);
    settings.sync();
    // Said while the window is still there: the next start cannot bring this session back.
    if (!filesKept && settings.status() != QSettings::NoError) {
        const QString folders = wd.isEmpty() ? dataFolder() : wd + QStringLiteral(", ") + dataFolder();
        DialogSeam::warning(this, QStringLiteral("Warning"),
                            QStringLiteral("This session is not kept for the next start: the autosave files could "
                                           "not be written (")
                                + folders + QStringLiteral("), and the settings could not be written to ")
                                + settings.fileName() + QStringLiteral("."));
    }
    return true;
}

void MainWidget::slot_init_qvn()
{
    QVN_ASSERT_GUI_THREAD();
    wd = readText(settings, "wd");
    passWorkingDirectory();

    const QString storedProblem = readText(settings, "problem");
    settings.setValue(QStringLiteral("problem"), QString());
    // Read even when nothing is stored: a run that ended before its first
    // autosave had the preference all the same.
    reload = settings.value(QStringLiteral("reload"), false).toBool();
    emit signal_reload(reload);
    bool graphLaidOut = false;
    if (!storedProblem.isEmpty() && reload) {
        // On disk before the attempt: a restore that brings the program down is not tried again.
        settings.setValue(QStringLiteral("reload"), false);
        settings.sync();
        const QString storedGraph = readText(settings, "graph");
        bool problemBack = false;
        bool graphBack = false;
        const QString note = restoreSession(storedProblem, storedGraph, problemBack, graphBack, graphLaidOut);
        // What the board now holds is the newest whole copy; stored at once, a
        // run that ends before its first autosave leaves it to the next start.
        if (problemBack) {
            settings.setValue(QStringLiteral("problem"), problem_->saveString());
            settings.setValue(QStringLiteral("graph"), graph_->graphData());
        } else {
            settings.setValue(QStringLiteral("problem"), storedProblem);
        }
        settings.sync();
        if (!problemBack)
            DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load problem "));
        else if (!graphBack)
            DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
        settings.setValue(QStringLiteral("reload"), true);
        settings.sync();
        // Later autosaves go where the workspace writes, wherever the restore read.
        passWorkingDirectory();
        if (!note.isEmpty())
            DialogSeam::warning(this, QStringLiteral("Warning"), note);
    }
    // A graph not read from the autosave file has all its vertices on one
    // point: a circle shows every vertex apart, whatever the graph.
    if (!graphLaidOut)
        slot_place_graph_circle();
    slot_place_graphbak_circle();
    graph_->update_display();

    autosaveTimer = startTimer(60000, Qt::CoarseTimer);

    // Made without a parent, then adopted after the checker: children die in
    // order, so the checker drops its request while the manager still lives.
    network = new QNetworkAccessManager;
    versionChecker = new VersionChecker(network);
    versionChecker->setParent(this);
    network->setParent(this);
    updatePrompt = new UpdatePrompt(network, this);
    updatePrompt->setParent(this);
    connect(versionChecker, &VersionChecker::signal_new_version_available, this,
            &MainWidget::slot_new_version_available);
    QTimer::singleShot(0, versionChecker, &VersionChecker::slot_start);
}

void MainWidget::slot_set_reload(bool on)
{
    reload = on;
    settings.setValue(QStringLiteral("reload"), on);
}

// The prompt holds the switch and stores it under "noAskUpdate".
void MainWidget::slot_set_ask_update(bool ignore)
{
    updatePrompt->slot_set_ask_update(ignore);
}

void MainWidget::slot_set_qvn_wd()
{
    QVN_ASSERT_GUI_THREAD();
    // The directory the user selected, not the one the dialog was browsing.
    const QString chosen = DialogSeam::getExistingDirectory(
        this, QStringLiteral("Choose qvn default working directory"), QDir::currentPath());
    if (chosen.isEmpty())
        return;
    settings.setValue(QStringLiteral("wd"), chosen);
    wd = chosen;
    passWorkingDirectory();
    // Said now, while the choice is in mind; the autosave then keeps quiet
    // about it until the directory takes a file again.
    QTemporaryFile probe(chosen + QStringLiteral("/.qvn-XXXXXX"));
    autosaveFailureTold = !probe.open();
    if (autosaveFailureTold)
        DialogSeam::warning(this, QStringLiteral("Warning"),
                            QStringLiteral("Cannot write to ") + chosen + QStringLiteral(".\nThe work is autosaved in ")
                                + dataFolder() + QStringLiteral(" instead."));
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

// Brings back the session the keys hold: from the autosave files of the
// working directory, else of the data folder, when one holds it whole; else
// from the keys, with the graph file's layout when that file still holds the
// stored graph. Older files in either folder never stand in for the keys.
// Gives what the user must hear, empty when the files served.
QString MainWidget::restoreSession(const QString &problemText, const QString &graphText, bool &problemBack,
                                   bool &graphBack, bool &graphLaidOut)
{
    const QString data = dataFolder();
    const bool wdMissing = !wd.isEmpty() && !QFileInfo(wd).isDir();
    QStringList places;
    if (!wd.isEmpty() && !wdMissing)
        places << wd;
    if (wd.isEmpty() || data != wd)
        places << data;

    QString whole;
    QString graphDir;
    QStringList faults;
    for (const QString &dir : places) {
        const QString problemWrong = problemFault(dir, problemText);
        const QString graphWrong = graphText.isEmpty() ? QString() : graphFault(dir, graphText);
        if (problemWrong.isEmpty() && graphWrong.isEmpty()) {
            whole = dir;
            break;
        }
        if (graphWrong.isEmpty() && graphDir.isEmpty())
            graphDir = dir;
        // The data folder only stands in for a working directory: files it never held are no news.
        const bool standIn = !wd.isEmpty() && dir == data;
        if (!problemWrong.isEmpty() && !(standIn && problemWrong == missingFile))
            faults << Problem::autosavePath(dir) + QStringLiteral(": ") + problemWrong;
        if (!graphWrong.isEmpty() && !(standIn && graphWrong == missingFile))
            faults << Graph::autosavePath(dir) + QStringLiteral(": ") + graphWrong;
    }
    // Files that hold the session whole make the others no news.
    if (!whole.isEmpty()) {
        graphDir = whole;
        faults.clear();
    }

    // A file that holds the problem holds the stored text byte for byte.
    problemBack = problem_->openString(problemText);
    graphLaidOut = false;
    graphBack = false;
    if (!problemBack)
        return QString();
    if (!graphText.isEmpty()) {
        if (!graphDir.isEmpty()) {
            graph_->setAutosaveDir(graphDir);
            graphLaidOut = graph_->autoload();
        }
        graphBack = graphLaidOut || graph_->loadqvn(graphText, true);
        if (graphBack) {
            graph_->changeBest();
            graph_->best_backup();
        }
    }

    QStringList lines;
    if (wdMissing)
        lines << QStringLiteral("The working directory ") + wd + QStringLiteral(" is missing.");
    if (!faults.isEmpty())
        lines << QStringLiteral("The autosave files could not be used:") << faults;
    if (whole.isEmpty())
        lines << QStringLiteral("The last session was brought back from the copy kept in the settings.");
    if (wdMissing) {
        lines << QStringLiteral("Until it can be written again, the work is autosaved in ") + data
                     + QStringLiteral(".");
        // Said here; the autosave keeps quiet about it until the directory takes a file again.
        autosaveFailureTold = true;
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList MainWidget::writeAutosaves(const QString &dir)
{
    QStringList failed;
    if (!problem_->writeAutosave(dir))
        failed << Problem::autosavePath(dir);
    if (!graph_->writeAutosave(dir))
        failed << Graph::autosavePath(dir);
    return failed;
}

// The keys and the files each hold the session whole. The keys reach the
// disk first, so a run cut short between the two leaves the newer copy in
// the keys. Files the working directory cannot take go to the data folder,
// which the next start also reads; wd and "wd" stay as they are. A failure
// is said once, not at every tick, until a write in the working directory
// succeeds again. True when both files were written into one folder.
bool MainWidget::autosave()
{
    settings.setValue(QStringLiteral("problem"), problem_->saveString());
    settings.setValue(QStringLiteral("graph"), graph_->graphData());
    settings.sync();
    QStringList failed = writeAutosaves(autosaveFolder());
    if (failed.isEmpty()) {
        autosaveFailureTold = false;
        return true;
    }
    QString instead;
    if (!wd.isEmpty()) {
        instead = dataFolder();
        const QStringList alsoFailed = writeAutosaves(instead);
        if (!alsoFailed.isEmpty()) {
            failed += alsoFailed;
            instead.clear();
        }
    }
    if (!autosaveFailureTold) {
        autosaveFailureTold = true;
        QString line = QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "));
        if (!instead.isEmpty())
            line += QStringLiteral(": the work is autosaved in ") + instead + QStringLiteral(" instead");
        console_->append(line, false, 0, QColor(Qt::red));
    }
    return !instead.isEmpty();
}
