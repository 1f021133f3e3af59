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

// Whether the autosave files in dir are those of the save the keys were
// written with: the problem text byte for byte and, when given, the graph.
bool holdsSave(const QString &dir, const QString &problemText, const QString &graphText)
{
    QFile file(Problem::autosavePath(dir));
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != problemText.toLatin1())
        return false;
    if (graphText.isEmpty())
        return true;
    Graph saved(QStringLiteral("saved"), false);
    saved.setAutosaveDir(dir);
    return saved.autoload() && saved.graphData() == graphText;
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
    autosave();
    settings.setValue(QStringLiteral("reload"), reload);
    return true;
}

void MainWidget::slot_init_qvn()
{
    QVN_ASSERT_GUI_THREAD();
    wd = readText(settings, "wd");
    passWorkingDirectory();

    const QString storedProblem = readText(settings, "problem");
    settings.setValue(QStringLiteral("problem"), QString());
    bool graphRestored = false;
    if (!storedProblem.isEmpty()) {
        reload = settings.value(QStringLiteral("reload"), false).toBool();
        emit signal_reload(reload);
        if (reload) {
            settings.setValue(QStringLiteral("reload"), false);
            const QString storedGraph = readText(settings, "graph");
            const QString place = restoreFolder(storedProblem, storedGraph);
            problem_->setAutosaveDir(place);
            graph_->setAutosaveDir(place);
            if (problem_->autoload()) {
                settings.setValue(QStringLiteral("graph"), QString());
                if (!storedGraph.isEmpty()) {
                    graphRestored = graph_->autoload();
                    graph_->changeBest();
                    graph_->best_backup();
                } else {
                    DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
                }
            } else {
                // The stored text may be all that is left of the work.
                settings.setValue(QStringLiteral("problem"), storedProblem);
                DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load problem "));
            }
            settings.setValue(QStringLiteral("reload"), true);
            // Later autosaves go where the workspace writes, wherever the restore read.
            passWorkingDirectory();
        }
    }
    // A graph not read from the autosave file has all its vertices on one
    // point: a circle shows every vertex apart, whatever the random graph.
    if (!graphRestored)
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

// Where the last save landed: the working directory, or the data folder when
// the working directory could not take it. The keys, written with that save,
// tell the two apart; a graph that moved on during a search between the keys
// and the files leaves the problem alone to decide.
QString MainWidget::restoreFolder(const QString &problemText, const QString &graphText) const
{
    if (wd.isEmpty())
        return autosaveFolder();
    const QString data = dataFolder();
    for (const QString &graphKey : {graphText, QString()})
        for (const QString &dir : {wd, data})
            if (holdsSave(dir, problemText, graphKey))
                return dir;
    return wd;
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

// The keys mark that something was saved; the files hold it. Files the
// working directory cannot take go to the data folder, which the next start
// also reads; wd and "wd" stay as they are. A failure is said once, not at
// every tick, until a write in the working directory succeeds again.
void MainWidget::autosave()
{
    settings.setValue(QStringLiteral("problem"), problem_->saveString());
    settings.setValue(QStringLiteral("graph"), graph_->graphData());
    QStringList failed = writeAutosaves(autosaveFolder());
    if (failed.isEmpty()) {
        autosaveFailureTold = false;
        return;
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
    if (autosaveFailureTold)
        return;
    autosaveFailureTold = true;
    QString line = QStringLiteral("Cannot write ") + failed.join(QStringLiteral(", "));
    if (!instead.isEmpty())
        line += QStringLiteral(": the work is autosaved in ") + instead + QStringLiteral(" instead");
    console_->append(line, false, 0, QColor(Qt::red));
}
