// What the workspace carries from one run to the next: restore at start, autosave, quit, the
// preferences and the update answer.
#include "shell/mainwidget.h"

#include "analysis/analystwidget.h"
#include "common/dialogseam.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/updateprompt.h"
#include "shell/versionchecker.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTimer>
#include <QTimerEvent>

namespace {
// Every read passes an empty default: an absent key reads as 0, "" or false.
QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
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
            if (problem_->autoload()) {
                const QString storedGraph = readText(settings, "graph");
                settings.setValue(QStringLiteral("graph"), QString());
                if (!storedGraph.isEmpty()) {
                    graphRestored = graph_->autoload();
                    graph_->changeBest();
                    graph_->best_backup();
                } else {
                    DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
                }
            } else {
                DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load problem "));
                // The stored text may be all that is left of the work.
                settings.setValue(QStringLiteral("problem"), storedProblem);
            }
            settings.setValue(QStringLiteral("reload"), true);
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

// One place for the autosave files, whatever folder the dialogs remember: a
// start reads them where the last quit or tick wrote them. A missing working
// directory is not made: its failure is reported, and retried there.
QString MainWidget::autosaveFolder() const
{
    if (!wd.isEmpty())
        return wd;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

// The keys mark that something was saved; the files hold it. A failed write
// is reported on the console by the board and leaves wd and "wd" as they are.
void MainWidget::autosave()
{
    settings.setValue(QStringLiteral("problem"), problem_->saveString());
    settings.setValue(QStringLiteral("graph"), graph_->graphData());
    // The data folder may have been removed since the start.
    autosaveFolder();
    problem_->autosave();
    graph_->autosave();
}
