#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "optimizer/optmanager.h"
#include "graph/graphboard.h"
#include "optimizer/optimalsolutions.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "problemtexts.h"
#include "shell/console.h"
#include "stderrcapture.h"
#include "threadrefusal.h"

#include <QAction>
#include <QCheckBox>
#include <QSplitter>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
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
    void waitingGraphs_data();
    void waitingGraphs();
    void endOfSearchLog_data();
    void endOfSearchLog();
    void searchWithoutThreadsSaysSo();
    void tablesWithoutThreadsKeepGraphs();
    void screenshot();

private:
    QSpinBox *optimizationBox(int row) const;
    QWidget *optimizationControl(int row, int column) const;
    QPushButton *explorerButton(const QString &text) const;
    void choose(const QString &entry, QPoint at);
    // A short search of orders 5 and 6 run to its end; the graphs it found, in job order.
    QVector<QString> runToEnd();
    // "Auto add Graphs", the waiting count and "Add graphs" of the Optimization
    // page, for a problem that reports SIZE, with "Auto add Graphs" unticked.
    struct AddControls {
        QCheckBox *autoAdd;
        QLabel *label;
        QPushButton *add;
    };
    AddControls untickAutoAdd();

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
    return qobject_cast<QSpinBox *>(optimizationControl(row, 1));
}

QWidget *TestWorkspaceSearch::optimizationControl(int row, int column) const
{
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    return grid->itemAtPosition(row, column)->widget();
}

QPushButton *TestWorkspaceSearch::explorerButton(const QString &text) const
{
    for (QPushButton *b : w->toolBox()->widget(3)->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QVector<QString> TestWorkspaceSearch::runToEnd()
{
    optimizationBox(0)->setValue(5);
    optimizationBox(1)->setValue(6);
    optimizationBox(8)->setValue(1);
    optimizationBox(10)->setValue(2);
    OPTManager *m = w->jobManager();
    QSignalSpy complete(m, &OPTManager::signal_optimization_complete);
    w->slot_start_vns();
    if (!QTest::qWaitFor([&] { return !complete.isEmpty(); }, 15000) || !m->join(5000))
        return {QStringLiteral("no end")};
    QCoreApplication::processEvents();
    QVector<QString> found;
    for (int k = 0; k < m->nbJobs(); ++k)
        found += m->jobSet(k)->graphs();
    return found;
}

TestWorkspaceSearch::AddControls TestWorkspaceSearch::untickAutoAdd()
{
    if (!w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))))
        return {nullptr, nullptr, nullptr};
    w->problem()->getInvariants().first()->setInReport(true);
    AddControls c{qobject_cast<QCheckBox *>(optimizationControl(2, 0)), qobject_cast<QLabel *>(optimizationControl(3, 0)),
                  qobject_cast<QPushButton *>(optimizationControl(3, 1))};
    if (c.autoAdd && c.autoAdd->isChecked())
        c.autoAdd->click();
    return c;
}

// Chooses the entry of the white board's menu as if opened at the point.
void TestWorkspaceSearch::choose(const QString &entry, QPoint at)
{
    w->slot_problem_context_menu(at);
    w->addComponentMenu()->hide();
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
    // Maximise the number of edges and report it, composed from the board's menu.
    choose(QStringLiteral("SIZE"), QPoint(80, 80));
    choose(QStringLiteral("MAXIMIZE"), QPoint(320, 60));
    choose(QStringLiteral("REPORT"), QPoint(90, 230));
    QCOMPARE(p->getInvariants().size(), 1);
    QCOMPARE(p->getZItems().size(), 1);
    QCOMPARE(p->getReports().size(), 1);
    p->link1(p->getInvariants().first(), p->getZItems().first());
    p->link1(p->getInvariants().first(), p->getReports().first());
    QVERIFY(p->needOptimization());

    optimizationBox(0)->setValue(6);
    optimizationBox(1)->setValue(7);
    optimizationBox(8)->setValue(1);
    optimizationBox(10)->setValue(2);
    OPTManager *m = w->jobManager();
    m->setSeed(7);

    QList<int> boardOrders;
    bool boardOffGui = false;
    const QMetaObject::Connection shown = connect(w->graph(), &Graph::signal_display_changed, this, [&] {
        boardOffGui = boardOffGui || QThread::currentThread() != qApp->thread();
        boardOrders.append(w->graph()->getBestNbNodes());
    }, Qt::DirectConnection);
    QStringList labels;
    const QMetaObject::Connection counted = connect(m, &OPTManager::signal_jobs_remaining, this, [&] {
        labels.append(w->jobsLabel()->isHidden() ? QStringLiteral("hidden") : w->jobsLabel()->text());
    });
    QSignalSpy complete(m, &OPTManager::signal_optimization_complete);

    w->slot_start_vns();
    QVERIFY(m->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(w->graphTable()->nbRows() > 0 && w->vertexTable()->nbRows() > 0, 5000);
    QVERIFY(m->join(5000));
    disconnect(shown);
    disconnect(counted);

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

void TestWorkspaceSearch::waitingGraphs_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("a load, then Add graphs") << "load";
    QTest::newRow("Clear database") << "clear database";
    QTest::newRow("the Explorer's Clear, then Add graphs") << "clear";
}

// "Auto add Graphs" unticked: the graphs a search found wait, and the label
// and the "Add graphs" button say what the button will add.
void TestWorkspaceSearch::waitingGraphs()
{
    QFETCH(QString, then);
    DialogRecorder dialogs;
    const AddControls c = untickAutoAdd();
    QCheckBox *autoAdd = c.autoAdd;
    QLabel *label = c.label;
    QPushButton *add = c.add;
    QVERIFY(autoAdd && label && add && !autoAdd->isChecked());
    QCOMPARE(add->text(), QStringLiteral("Add graphs"));
    const QVector<QString> found = runToEnd();
    QVERIFY(!found.isEmpty());
    const QString waiting = QString::number(found.size()) + QStringLiteral(" graphs waiting");
    QCOMPARE(label->text(), waiting);
    QVERIFY(add->isEnabled());
    QCOMPARE(w->graphFront()->getGraphs().size(), 0);
    QTextEdit *log = w->console()->textArea();
    const auto lastLines = [log](int count) {
        const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
        return lines.mid(lines.size() - count);
    };
    QCOMPARE(lastLines(2), QStringList({QStringLiteral("Nb Sols = ") + QString::number(found.size()),
                                        waiting + QStringLiteral(": press Add graphs")}));

    QStringList expected;
    if (then == QLatin1String("load")) {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("list.g6"));
        const QStringList lines = {"Bw", "C^", "C~"};
        QVERIFY(AnalysisKit::writeFile(list, lines.join('\n').toLatin1() + '\n'));
        Graph scratch(QStringLiteral("scratch"), false);
        for (const QString &g6 : lines) {
            QVERIFY(scratch.loadg6(g6, false));
            expected << scratch.currentGraphData();
        }
        dialogs.queueFileName(list);
        explorerButton(QStringLiteral("Load"))->click();
        QVERIFY(AnalysisKit::finishLoad(*w->loader()));
        QCOMPARE(w->graphFront()->getGraphs(), expected);
        QCOMPARE(label->text(), waiting);
        QVERIFY(add->isEnabled());
    } else if (then == QLatin1String("clear database")) {
        w->slot_clear_analyst();
        QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
        QVERIFY(!add->isEnabled());
    } else {
        explorerButton(QStringLiteral("Clear"))->click();
        QCOMPARE(label->text(), waiting);
        QVERIFY(add->isEnabled());
    }
    if (add->isEnabled()) {
        for (const QString &g : found)
            expected << g;
        add->click();
        const QString n = QString::number(found.size());
        QCOMPARE(lastLines(1), QStringList(n + QStringLiteral(" graphs found, ") + n + QStringLiteral(" in the table")));
    }
    QCOMPARE(w->graphFront()->getGraphs(), expected);
    QCOMPARE(w->vertexFront()->getGraphs(), expected);
    QCOMPARE(w->graphTable()->nbRows(), expected.size());
    QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
    QVERIFY(!add->isEnabled());
    autoAdd->click();
    QVERIFY(autoAdd->isChecked());
}

void TestWorkspaceSearch::endOfSearchLog_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("objective without argument") << "MAXIMIZE" << "the objective is in error on";
    QTest::newRow("maximise a matrix") << "ADJACENCY MAXIMIZE" << "the objective is in error on";
    QTest::newRow("constraint no graph meets") << "ORDER < ORDER, SIZE MAXIMIZE" << "the constraints are violated by";
    QTest::newRow("feasible") << "SIZE MAXIMIZE" << "";
}

// The log says what reached the table, and why nothing did.
void TestWorkspaceSearch::endOfSearchLog()
{
    QFETCH(QString, problem);
    QFETCH(QString, reason);
    Problem *p = w->problem();
    p->clear();
    if (problem.contains(QLatin1String("ORDER"))) {
        Calculus *order = BuildCalculus::makeCalculus(QStringLiteral("ORDER"), true);
        Calculus *less = BuildCalculus::makeCalculus(QStringLiteral("<"), true);
        p->addInvariantItem(order);
        p->addConstraintItem(less);
        p->link1(order, less);
        p->link2(order, less);
    }
    Calculus *z = BuildCalculus::makeCalculus(QStringLiteral("MAXIMIZE"), true);
    p->addZItem(z);
    const QStringList words = problem.split(QLatin1Char(' '));
    if (words.size() > 1) {
        Calculus *arg = BuildCalculus::makeCalculus(words.at(words.size() - 2), true);
        p->addInvariantItem(arg);
        p->link1(arg, z);
    }
    QTextEdit *log = w->console()->textArea();
    const QVector<QString> found = runToEnd();
    QVERIFY(!found.isEmpty());
    const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
    const int end = lines.lastIndexOf(QStringLiteral("Nb Sols = ") + QString::number(found.size()));
    QVERIFY(end >= 0);
    const QStringList tail = lines.mid(end + 1);
    const QString n = QString::number(found.size());
    if (reason.isEmpty()) {
        QCOMPARE(tail, QStringList(n + QStringLiteral(" graphs found, ") + n + QStringLiteral(" in the table")));
        QCOMPARE(w->graphTable()->nbRows(), found.size());
    } else {
        QCOMPARE(tail, QStringList(n + QStringLiteral(" graphs found, none in the table: ") + reason + QLatin1Char(' ') + n));
        QCOMPARE(w->graphTable()->nbRows(), 0);
    }
}

// Run when no thread can be made: a box and the log name the jobs that did
// not run and why, and the tables stay as they were.
void TestWorkspaceSearch::searchWithoutThreadsSaysSo()
{
    DialogRecorder dialogs;
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    optimizationBox(0)->setValue(5);
    optimizationBox(1)->setValue(6);
    const QStringList stored = w->graphFront()->getGraphs();
    {
        ThreadRefusal refusal;
        captureStderr([&] { w->slot_start_vns(); });
    }
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Optimization"));
    QCOMPARE(boxes.first().text, QStringLiteral("The search could not run: a thread could not be made: not enough memory "
                                                "for its stack. None of its 2 jobs ran. Jobs not run: order 5 (max); "
                                                "order 6 (max)."));
    QVERIFY(w->console()->textArea()->toPlainText().contains(boxes.first().text));
    QVERIFY(!w->jobManager()->isRunning());
    QCoreApplication::processEvents();
    QCOMPARE(w->graphFront()->getGraphs(), stored);
}

// "Add graphs" when no thread can be made for the tables' rebuild: the
// graphs wait again, counted on the Optimization page, and the button adds
// them once threads can be made.
void TestWorkspaceSearch::tablesWithoutThreadsKeepGraphs()
{
    DialogRecorder dialogs;
    const AddControls c = untickAutoAdd();
    QCheckBox *autoAdd = c.autoAdd;
    QLabel *label = c.label;
    QPushButton *add = c.add;
    QVERIFY(autoAdd && label && add && !autoAdd->isChecked());
    w->slot_clear_analyst();
    const QVector<QString> found = runToEnd();
    QVERIFY(!found.isEmpty());
    const QString waiting = QString::number(found.size()) + QStringLiteral(" graphs waiting");
    QCOMPARE(label->text(), waiting);
    AnalystWidget::setInlineLimit(0);
    const QVector<AnalystWidget *> fronts = {w->graphFront(), w->vertexFront()};
    {
        ThreadRefusal refusal;
        captureStderr([&] {
            add->click();
            QVERIFY(AnalysisKit::finishBuilds(fronts));
        });
    }
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.last().text.contains(QString::number(found.size()) + " graphs being added are kept; they wait: "
                                                                         "press Add graphs"),
             qPrintable(boxes.last().text));
    QCOMPARE(w->graphFront()->getGraphs().size(), 0);
    QCOMPARE(w->vertexFront()->getGraphs().size(), 0);
    QCOMPARE(label->text(), waiting);
    QVERIFY(add->isEnabled());

    add->click();
    QVERIFY(AnalysisKit::finishBuilds(fronts));
    AnalystWidget::setInlineLimit(AnalystWidget::INLINE_GRAPHS);
    QStringList expected;
    for (const QString &g : found)
        expected << g;
    QCOMPARE(w->graphFront()->getGraphs(), expected);
    QCOMPARE(w->vertexFront()->getGraphs(), expected);
    QCOMPARE(w->graphTable()->nbRows(), found.size());
    QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
    QVERIFY(!add->isEnabled());
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 2);
    autoAdd->click();
    QVERIFY(autoAdd->isChecked());
}

// With QVN_WORKSPACE_SHOT set: the whole workspace during a second search
// that adds to the explorer's graphs, saved as PNG under that name.
void TestWorkspaceSearch::screenshot()
{
    const QString target = qEnvironmentVariable("QVN_WORKSPACE_SHOT");
    if (target.isEmpty())
        QSKIP("QVN_WORKSPACE_SHOT not set");
    DialogRecorder dialogs;
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    qobject_cast<QCheckBox *>(grid->itemAtPosition(6, 1)->widget())->click();
    optimizationBox(1)->setValue(9);
    optimizationBox(8)->setValue(6);
    w->resize(1600, 1000);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->outerSplitter()->setSizes({560, 740});
    w->innerSplitter()->setSizes({420, 580});
    // A placed graph of the largest order, so every vertex the search shows has a place.
    QVERIFY(w->graph()->loadCurrentGraph(QStringLiteral("9 1")));
    w->graph()->best_backup();
    w->slot_place_graph_circle();
    w->slot_start_vns();
    QTest::qWait(3500);
    QVERIFY(w->grab().save(target, "PNG"));
    w->slot_halt_optimization();
    QVERIFY(w->jobManager()->join(10000));
}

QTEST_MAIN(TestWorkspaceSearch)
#include "tst_workspacesearch.moc"
