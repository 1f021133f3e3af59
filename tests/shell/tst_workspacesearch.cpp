#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "optimizer/optmanager.h"
#include "graph/graphboard.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBox>
#include <QtTest>

// A short search started from the workspace, seen from the GUI.
class TestWorkspaceSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchReachesBoardAndTables();

private:
    QSpinBox *optimizationBox(int row) const;
    void choose(const QString &entry);

    QTemporaryDir home;
    QString startDir;
    BuildCalculus calculus;
    MainWidget *w = nullptr;
};

void TestWorkspaceSearch::initTestCase()
{
    QVERIFY(home.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_workspacesearch"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path()));
    w = new MainWidget(&calculus);
}

void TestWorkspaceSearch::cleanupTestCase()
{
    delete w;
    QDir::setCurrent(startDir);
}

QSpinBox *TestWorkspaceSearch::optimizationBox(int row) const
{
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    return qobject_cast<QSpinBox *>(grid->itemAtPosition(row, 1)->widget());
}

void TestWorkspaceSearch::choose(const QString &entry)
{
    QList<QMenu *> menus = {w->addComponentMenu()};
    while (!menus.isEmpty()) {
        QMenu *menu = menus.takeFirst();
        for (QAction *a : menu->actions()) {
            if (a->menu())
                menus.append(a->menu());
            else if (a->text() == entry)
                return a->trigger();
        }
    }
    QFAIL(qPrintable(entry));
}

void TestWorkspaceSearch::searchReachesBoardAndTables()
{
    DialogRecorder dialogs;
    Problem *p = w->problem();
    // Maximise the number of edges, composed from the board's menu.
    choose(QStringLiteral("SIZE"));
    choose(QStringLiteral("MAXIMIZE"));
    QCOMPARE(p->getInvariants().size(), 1);
    QCOMPARE(p->getZItems().size(), 1);
    p->link1(p->getInvariants().first(), p->getZItems().first());
    QVERIFY(p->needOptimization());

    optimizationBox(0)->setValue(6);
    optimizationBox(1)->setValue(7);
    optimizationBox(8)->setValue(1);
    optimizationBox(10)->setValue(2);
    OPTManager *m = w->jobManager();
    m->setSeed(7);

    QList<int> boardOrders;
    bool boardOffGui = false;
    connect(w->graph(), &Graph::signal_display_changed, this, [&] {
        boardOffGui = boardOffGui || QThread::currentThread() != qApp->thread();
        boardOrders.append(w->graph()->getBestNbNodes());
    }, Qt::DirectConnection);
    QStringList labels;
    connect(m, &OPTManager::signal_jobs_remaining, this, [&] {
        labels.append(w->jobsLabel()->isHidden() ? QStringLiteral("hidden") : w->jobsLabel()->text());
    });
    QSignalSpy complete(m, &OPTManager::signal_optimization_complete);

    w->slot_start_vns();
    QVERIFY(m->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(w->graphTable()->nbRows() > 0 && w->vertexTable()->nbRows() > 0, 5000);
    QVERIFY(m->join(5000));

    QVERIFY(dialogs.requests.isEmpty());
    QVERIFY(!boardOffGui);
    QVERIFY(boardOrders.contains(6) || boardOrders.contains(7));
    const int order = w->graph()->getBestNbNodes();
    QVERIFY(order == 6 || order == 7);
    // Two jobs on two threads: the label counts down, then hides.
    QCOMPARE(labels, QStringList({"2 jobs remaining", "1 job remaining", "hidden"}));
    // One graph per job at least; the monitor page was opened and the boards unlocked again.
    QVERIFY(w->graphTable()->nbRows() >= 2);
    // The vertex table has one row per vertex of each graph (orders 6 and 7).
    QVERIFY(w->vertexTable()->nbRows() >= 13);
    QCOMPARE(w->toolBox()->currentIndex(), 7);
    QVERIFY(w->whiteBoard()->isEnabled());
    QVERIFY(w->graphBoard()->isEnabled());
}

QTEST_MAIN(TestWorkspaceSearch)
#include "tst_workspacesearch.moc"
