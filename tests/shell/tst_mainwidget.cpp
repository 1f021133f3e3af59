/*
 * Drives one workspace window, shared by the whole run, through its slots, menus, tool box pages
 * and tables, and compares what the window shows with what its engine, problem, graphs and files
 * hold. The set-up first moves settings and working directory into a temporary folder, then builds
 * the workspace. Tests run in the order they are declared, so many end by putting back boxes,
 * pages or tables for the next one. Dialog answers are queued in a DialogRecorder before the
 * action that asks, and the requests are read afterwards. Placement, loads, table builds, searches
 * and saves go on after the call that starts them, so the tests wait for them before they compare.
 */
#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjectureengine.h"
#include "analysis/conjecturewidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysiskit.h"
#include "analysis/plotitem.h"
#include "analysis/plotview.h"
#include "analysis/plotwidget.h"
#include "analysis/report.h"
#include "common/backgroundsave.h"
#include "dialogrecorder.h"
#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/layoutrun.h"
#include "graph/node.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "optimizer/optimalsolutions.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "shell/loadmonitor.h"
#include "hanglimit.h"
#include "stderrcapture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBox>
#include <QtTest>

#include <cmath>
#include <memory>

// One workspace for the whole program: it builds 16 search threads and every window.
class TestMainWidget : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of declaration, and a slot whose name ends in _data
    // feeds its rows to the test of the same name. Moving a slot therefore changes the state in
    // which the shared workspace reaches it.
    void initTestCase();
    void cleanupTestCase();
    void untouchedPageMatchesEngine();
    void layoutAtStart();
    void startsAreCounted();
    void threadCount_data();
    void threadCount();
    void orderBoxesBoundEachOther();
    void threadsPerJobFollowsThreads();
    void jobsLabel();
    void loadSamplesReachTheirMonitor_data();
    void loadSamplesReachTheirMonitor();
    void togglesFlipBack();
    void addComponentMenuFollowsRegistry();
    void addComponentDispatch_data();
    void addComponentDispatch();
    void placeVertices_data();
    void placeVertices();
    void exchangeTwiceRestoresBoards();
    void plotFromTwoColumns();
    void plotRefills_data();
    void plotRefills();
    void runKeyOnEmptyBoardStartsNothing_data();
    void runKeyOnEmptyBoardStartsNothing();
    void boardLockedWhileRunning();
    void rebuildsAfterLoadKeepRows_data();
    void rebuildsAfterLoadKeepRows();
    void deleteRemovesOneGraphFromBoth_data();
    void deleteRemovesOneGraphFromBoth();
    void vertexNamesFollowTheirValues_data();
    void vertexNamesFollowTheirValues();
    void openedProblemDecoratesTheBoard();
    void newProblemLeavesTheBoardBare();
    void numberBoxesReadEitherDecimalSign_data();
    void numberBoxesReadEitherDecimalSign();
    void quitEndsConjectureSearches();
    void quitWritesSaveUnderWay();

private:
    // Null both when no button has the text and when more than one has it.
    QPushButton *explorerButton(const QString &text) const;
    // On true, both tables are built: five graph rows and 35 vertex rows. The recorder must be
    // alive already, since it answers the file dialog.
    bool loadGeng7(const QTemporaryDir &dir, DialogRecorder &dialogs);
    // Null when no spin box starts in column 1 of that row. The tests use the result unchecked, so
    // a change to the grid of the first page has to be followed here.
    QSpinBox *spin(int row) const;
    // The cell must hold an item, for the result of itemAtPosition() is used unchecked. Null when
    // the widget there is no check box.
    QCheckBox *check(int row, int column) const;
    // Matches tool tips, not texts. A tip that no button has only makes the list shorter, so the
    // caller has to check the size where that matters.
    QList<QWidget *> problemPageButtons(const QStringList &tips) const;
    QList<QWidget *> graphPageButtons(const QStringList &texts) const;
    QAction *menuEntry(QMenu *menu, const QString &text) const;

    // Holds the settings and serves as working directory. Declared before the workspace, it is
    // destroyed after it, so the folder outlasts whatever the workspace still writes.
    QTemporaryDir home;
    QString startDir;
    // The workspace gets a bare pointer to this registry. Members are destroyed in reverse order,
    // so the registry has to stay declared before the workspace.
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<MainWidget> w;
};

void TestMainWidget::initTestCase()
{
    QVERIFY(home.isValid());
    // The two names choose the settings file that a plain QSettings() opens, which
    // startsAreCounted() relies on to read the counter of the workspace.
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwidget"));
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    // Has to come before the workspace is built: setPath() does not affect QSettings objects that
    // exist already, and the run would then count its starts in the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    startDir = QDir::currentPath();
    // Files written under a relative name now land in the temporary folder. startDir was taken
    // first so that the clean-up can go back.
    QVERIFY(QDir::setCurrent(home.path()));
    calculus.reset(new BuildCalculus);
    w.reset(new MainWidget(calculus.get()));
}

void TestMainWidget::cleanupTestCase()
{
    // The workspace goes while its settings folder is still there and the registry it points to is
    // still alive. Leaving the folder afterwards lets it be removed when this object is destroyed.
    w.reset();
    QDir::setCurrent(startDir);
}

// The box in the second column of a row (the agressivity label spans the row under its box).
QSpinBox *TestMainWidget::spin(int row) const
{
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    // Compares the cell where each item starts. Looking the cell up by position, as check() does,
    // could give an item that merely spans it, such as a label.
    for (int i = 0; i < grid->count(); ++i) {
        int r, c, rows, columns;
        grid->getItemPosition(i, &r, &c, &rows, &columns);
        auto *box = qobject_cast<QSpinBox *>(grid->itemAt(i)->widget());
        if (box && r == row && c == 1)
            return box;
    }
    return nullptr;
}

QCheckBox *TestMainWidget::check(int row, int column) const
{
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    return qobject_cast<QCheckBox *>(grid->itemAtPosition(row, column)->widget());
}

QList<QWidget *> TestMainWidget::problemPageButtons(const QStringList &tips) const
{
    QList<QWidget *> found;
    for (QPushButton *b : w->toolBox()->widget(2)->findChildren<QPushButton *>())
        if (tips.contains(b->toolTip()))
            found.append(b);
    return found;
}

// The Graph page's push buttons with these texts, in the order of the texts.
QList<QWidget *> TestMainWidget::graphPageButtons(const QStringList &texts) const
{
    QList<QWidget *> found;
    const QList<QPushButton *> all = w->toolBox()->widget(1)->findChildren<QPushButton *>();
    // The texts form the outer loop, so the result follows the order asked for and not the order
    // in which the buttons were created.
    for (const QString &text : texts)
        for (QPushButton *b : all)
            if (b->text() == text)
                found.append(b);
    // Ends the whole run instead of returning a short list: the callers loop over the result, and
    // a missing button would otherwise pass as checked.
    if (found.size() != texts.size())
        qFatal("Graph page buttons not found");
    return found;
}

QAction *TestMainWidget::menuEntry(QMenu *menu, const QString &text) const
{
    // Depth first, and the first match wins. An entry that opens a submenu is only searched
    // through, never returned, even if its own text matches.
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            if (QAction *inner = menuEntry(a->menu(), text))
                return inner;
        } else if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

// Runs first: the page and the engine agree before anything is touched.
void TestMainWidget::untouchedPageMatchesEngine()
{
    OPTManager *m = w->jobManager();
    // The numbers given to spin() and check() are grid rows and columns of the Optimization page,
    // so this test also fixes which setting stands in which cell.
    QCOMPARE(spin(0)->value(), m->getP1min());
    QCOMPARE(spin(1)->value(), m->getP1max());
    QCOMPARE(check(2, 0)->isChecked(), m->isAutoAdd());
    QCOMPARE(check(6, 1)->isChecked(), m->isStartRandom());
    // The box counts in units a thousand times those of the engine: 60 in the box must be 60000 in
    // the manager, and likewise in each optimizer below.
    QCOMPARE(spin(8)->value() * 1000, m->getMaxTime());
    QCOMPARE(spin(10)->value(), m->getNbThreads());
    QCOMPARE(spin(11)->value(), m->getThreadsPerJob());
    // All 16 optimizers are compared, also those beyond the thread count in use, so that raising
    // the count later does not bring in one with other settings.
    for (int i = 0; i < 16; ++i) {
        Optimizer *o = m->getVns(i);
        QCOMPARE(spin(4)->value(), o->getAgressivity());
        QCOMPARE(check(5, 0)->isChecked(), o->isExhaustive());
        QCOMPARE(check(5, 1)->isChecked(), o->isEarlyExit());
        QCOMPARE(check(6, 0)->isChecked(), o->isResetStats());
        QCOMPARE(check(6, 1)->isChecked(), o->isStartRandom());
        QCOMPARE(check(7, 0)->isChecked(), o->getLocal()->isFamily());
        QCOMPARE(check(7, 1)->isChecked(), o->isAmnesyMode());
        QCOMPARE(spin(8)->value() * 1000, o->getMaxTime());
        QCOMPARE(spin(9)->value(), o->getMaxEvals());
    }
    QCOMPARE(w->threadCount(), MainWidget::threadCountFor(QThread::idealThreadCount()));
}

void TestMainWidget::layoutAtStart()
{
    // The order is relied on elsewhere in this class: spin() and check() read page 0,
    // graphPageButtons() page 1, problemPageButtons() page 2, and boardLockedWhileRunning()
    // expects page 7 once a search starts.
    const QStringList titles = {"Optimization", "Graph", "White board", "Explorer",
                                "Graph backup", "Notes", "Preferences/Log", "Opt. monitor"};
    QToolBox *box = w->toolBox();
    QCOMPARE(box->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(box->itemText(i), titles.at(i));
    QCOMPARE(box->currentIndex(), 1);
    // isHidden() tells whether the label itself was hidden. isVisible() would be false here for
    // any child, since the window has not been shown yet.
    QVERIFY(w->jobsLabel()->isHidden());
    QCOMPARE(w->jobsLabel()->text(), QStringLiteral("0 jobs remaining"));

    w->resize(1400, 900);
    w->show();
    // Splitter sizes and visible regions are only settled once the window is on the screen, so the
    // checks of the geometry wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(box->width(), 300);
    const QList<int> outer = w->outerSplitter()->sizes();
    const QList<int> inner = w->innerSplitter()->sizes();
    QVERIFY(outer.at(0) > 0);
    // A size of 0 means a collapsed pane: at the start the graph window has the room, and the
    // problem and explorer windows show nothing.
    QCOMPARE(outer.at(1), 0);
    QCOMPARE(inner.at(1), 0);
    QVERIFY(w->graphWindow()->width() > 0);
    QCOMPARE(w->problemWindow()->visibleRegion().isEmpty(), true);
    QCOMPARE(w->explorerWindow()->visibleRegion().isEmpty(), true);
    // A smaller window must take the width from the other panes; the tool box keeps its 300
    // pixels.
    w->resize(900, 700);
    QCOMPARE(box->width(), 300);
}

void TestMainWidget::startsAreCounted()
{
    // At least 1, because building the shared workspace in initTestCase() counted as a start.
    const int first = w->startCount();
    QVERIFY(first >= 1);
    // Counts itself while it is built, and the stored value is compared while it still exists, so
    // the count must not wait for the workspace to close. After 1 for the shared workspace this
    // gives 2 in both places.
    MainWidget second(calculus.get());
    QCOMPARE(second.startCount(), first + 1);
    QCOMPARE(QSettings().value(QStringLiteral("runs")).toInt(), first + 1);
}

void TestMainWidget::threadCount_data()
{
    // The result is held between 1 and 16: 0 and -1 give 1, 4 stays 4, and 24 gives 16, the number
    // of optimizers that untouchedPageMatchesEngine() goes through.
    QTest::addColumn<int>("ideal");
    QTest::addColumn<int>("expected");
    QTest::newRow("platform reports nothing") << 0 << 1;
    QTest::newRow("platform reports -1") << -1 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("four") << 4 << 4;
    QTest::newRow("sixteen") << 16 << 16;
    QTest::newRow("twenty-four") << 24 << 16;
}

void TestMainWidget::threadCount()
{
    QFETCH(int, ideal);
    QFETCH(int, expected);
    QCOMPARE(MainWidget::threadCountFor(ideal), expected);
}

void TestMainWidget::orderBoxesBoundEachOther()
{
    QSpinBox *nMin = spin(0);
    QSpinBox *nMax = spin(1);
    // Needs the maximum still at its starting 10: the lower box cannot pass the upper one, so 12
    // is cut to 10.
    nMin->setValue(12);
    QCOMPARE(nMin->value(), 10);
    // The maximum goes up first, and only that makes room for a minimum of 20. In the other
    // direction 14 is raised to 15, the minimum at that moment.
    nMax->setValue(20);
    nMin->setValue(20);
    QCOMPARE(nMin->value(), 20);
    nMin->setValue(15);
    nMax->setValue(14);
    QCOMPARE(nMax->value(), 15);
    // The search's orders stop at 32.
    nMax->setValue(40);
    QCOMPARE(nMax->value(), 32);
    QCOMPARE(w->jobManager()->getP1min(), 15);
    QCOMPARE(w->jobManager()->getP1max(), 32);
    // The minimum goes down before the maximum: with the minimum still at 15, the maximum would
    // stop at 15 and not reach 10. Both boxes end at 10.
    nMin->setValue(5);
    nMax->setValue(10);
    QCOMPARE(w->jobManager()->getP1max(), 10);
    nMin->setValue(10);
}

void TestMainWidget::threadsPerJobFollowsThreads()
{
    QSpinBox *threads = spin(10);
    QSpinBox *perJob = spin(11);
    OPTManager *m = w->jobManager();
    // Eight threads allow up to eight per job, so the 6 set next is accepted and is later too
    // large for four threads.
    threads->setValue(8);
    QCOMPARE(perJob->maximum(), 8);
    perJob->setValue(6);
    QCOMPARE(m->getThreadsPerJob(), 6);
    // The manager must hold the new thread count when the narrowed per-job count reaches it.
    QList<int> threadsSeen;
    // Records which thread count the manager holds at the very moment the per-job box changes, not
    // only after both boxes have settled.
    QMetaObject::Connection c = connect(perJob, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                        [&](int) { threadsSeen.append(m->getNbThreads()); });
    // Going from 8 to 4 lowers the maximum of the per-job box, which pushes its value from 6 to 4
    // and emits valueChanged on the way. The manager must know the 4 threads by then; if the box
    // were narrowed first, the list would hold 8.
    threads->setValue(4);
    // The lambda refers to the local list, so the connection must not outlive this function.
    disconnect(c);
    QCOMPARE(perJob->value(), 4);
    QCOMPARE(perJob->maximum(), 4);
    QCOMPARE(threadsSeen, QList<int>({4}));
    QCOMPARE(m->getNbThreads(), 4);
    QCOMPARE(m->getThreadsPerJob(), 4);
    // Back to the thread count chosen for this machine and one thread per job, for the tests that
    // follow.
    threads->setValue(w->threadCount());
    perJob->setValue(1);
}

void TestMainWidget::jobsLabel()
{
    QLabel *label = w->jobsLabel();
    // The singular is used for 1 and for 0, and a count of 0 also hides the label. Before the
    // first call of the slot the label reads "0 jobs remaining", as layoutAtStart() checks.
    const struct {
        int n;
        const char *text;
        bool shown;
    } steps[] = {{3, "3 jobs remaining", true},
                 {2, "2 jobs remaining", true},
                 {1, "1 job remaining", true},
                 {0, "0 job remaining", false}};
    for (const auto &s : steps) {
        // Called directly, so no job has to run to bring the count down.
        w->slot_jobs_remaining(s.n);
        QCOMPARE(label->text(), QString::fromLatin1(s.text));
        QCOMPARE(!label->isHidden(), s.shown);
    }
}

void TestMainWidget::loadSamplesReachTheirMonitor_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0;
    QTest::newRow("last") << 15;
    QTest::newRow("below the range") << -1;
    QTest::newRow("above the range") << 16;
}

void TestMainWidget::loadSamplesReachTheirMonitor()
{
    QFETCH(int, index);
    QList<QVector<int> > before;
    // Keeps the samples of every monitor from before the call, so that a sample that reached the
    // wrong monitor shows as well as one that got lost.
    for (LoadMonitor *m : w->loadMonitors())
        before << m->samples();
    w->slot_opt_stats(index, 3);
    // Both sides are conditions: monitor i must have changed exactly when i is the index sent. For
    // -1 and 16 no i matches, so every monitor must be as it was.
    for (int i = 0; i < w->loadMonitors().size(); ++i)
        QCOMPARE(w->loadMonitors().at(i)->samples() != before.at(i), i == index);
}

// Edge editing, the documentation dialog and the tool box each come back on a second request.
void TestMainWidget::togglesFlipBack()
{
    QVERIFY(!w->edgeEditFlag());
    w->slot_edge_edit_mode();
    QVERIFY(w->edgeEditFlag());
    // The board keeps a flag of its own, which must follow that of the workspace in both
    // directions.
    QVERIFY(w->graphBoard()->getEdgeEditMode());
    w->slot_edge_edit_mode();
    QVERIFY(!w->graphBoard()->getEdgeEditMode());

    w->slot_write_documentation();
    QVERIFY(w->reportDialog()->isVisible());
    w->slot_write_documentation();
    QVERIFY(!w->reportDialog()->isVisible());

    // Compared with the state found here, not with a fixed one, so the test holds whether the tool
    // box starts shown or hidden.
    const bool shown = !w->toolBox()->isHidden();
    w->slot_toggle_params();
    QCOMPARE(!w->toolBox()->isHidden(), !shown);
    w->slot_toggle_params();
    QCOMPARE(!w->toolBox()->isHidden(), shown);
}

void TestMainWidget::addComponentMenuFollowsRegistry()
{
    QMenu *menu = w->addComponentMenu();
    const QList<QAction *> top = menu->actions();
    // Separators are written as "|", so the grouping of the menu is checked along with its texts
    // and their order.
    QStringList texts;
    for (QAction *a : top)
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    const QStringList expected = {"Add component...", "Invariants", "Operators", "Constraints", "MAXIMIZE",
                                  "MINIMIZE", "MAXMIN", "OR", "REPORT", "|", "Delete components", "Unselect all",
                                  "|", "&Print Problem", "&New Problem", "&Open Problem", "&Save Problem", "Refresh",
                                  "|", "Align Left", "Align Top", "Space Vert.", "Space Horiz.", "|", "Argument 1",
                                  "Argument 2", "Argument 3", "Argument 4"};
    QCOMPARE(texts, expected);
    auto entries = [](QMenu *m) {
        QStringList list;
        for (QAction *a : m->actions())
            list << a->text();
        return list;
    };
    // The positions 1, 2 and 3 are those of "Invariants", "Operators" and "Constraints" in the
    // list just compared, which is why that comparison comes first.
    QMenu *invariants = top.at(1)->menu();
    QVERIFY(invariants);
    QCOMPARE(entries(invariants), QStringList({"Value", "Vector", "Matrix", "Family"}));
    const QList<QAction *> kinds = invariants->actions();
    // Compared with the lists of the registry instead of fixed names: an item added there must
    // turn up in its submenu, in the same order, without a change to this test.
    QCOMPARE(entries(kinds.at(0)->menu()), QStringList(calculus->invariantsVal));
    QCOMPARE(entries(kinds.at(1)->menu()), QStringList(calculus->invariantsVec));
    QCOMPARE(entries(kinds.at(2)->menu()), QStringList(calculus->invariantsMat));
    QCOMPARE(entries(kinds.at(3)->menu()), QStringList(calculus->invariantsFam));
    QCOMPARE(entries(top.at(2)->menu()), QStringList(calculus->operators));
    QCOMPARE(entries(top.at(3)->menu()), QStringList(calculus->constraints));
}

void TestMainWidget::addComponentDispatch_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("atInsertionPoint");
    // A registry of its own gives the first name of each list; the rows keep only texts, so it may
    // go when this function ends.
    BuildCalculus r;
    QTest::newRow("value invariant") << r.invariantsVal.first() << 1 << true;
    QTest::newRow("matrix invariant") << r.invariantsMat.first() << 1 << true;
    QTest::newRow("family") << r.invariantsFam.first() << 1 << true;
    QTest::newRow("operator") << r.operators.first() << 1 << true;
    QTest::newRow("constraint") << r.constraints.first() << 1 << true;
    QTest::newRow("objective") << QStringLiteral("MAXIMIZE") << 1 << true;
    QTest::newRow("report") << QStringLiteral("REPORT") << 1 << true;
    // Also adds an item, but one that does not land where the menu was asked for, hence false in
    // the last column.
    QTest::newRow("OR keeps its own position") << QStringLiteral("OR") << 1 << false;
    // Entries that add nothing: the title, and actions that the menu offers beside the components.
    // For them the position column is not read.
    QTest::newRow("title entry") << QStringLiteral("Add component...") << 0 << false;
    QTest::newRow("shared action") << QStringLiteral("Unselect all") << 0 << false;
    QTest::newRow("shared file action") << QStringLiteral("&Save Problem") << 0 << false;
}

void TestMainWidget::addComponentDispatch()
{
    QFETCH(QString, entry);
    QFETCH(int, added);
    QFETCH(bool, atInsertionPoint);
    DialogRecorder dialogs;
    Problem *p = w->problem();
    p->clear();
    // Two requests: the item goes to the latest one.
    w->slot_problem_context_menu(QPoint(10, 10));
    w->addComponentMenu()->hide();
    w->slot_problem_context_menu(QPoint(120, 90));
    w->addComponentMenu()->hide();
    // The menu is asked for in coordinates of the view, while items are placed in those of the
    // scene, so the point is converted before it is compared.
    const QPointF at = w->whiteBoard()->mapToScene(QPoint(120, 90));
    QCOMPARE(w->insertionPoint(), at);

    QAction *action = menuEntry(w->addComponentMenu(), entry);
    QVERIFY(action);
    // The items are noted before the entry is triggered. Once the old ones are taken out of the
    // later list, what remains first is the new item, wherever the problem put it in its list.
    const QVector<Calculus *> before = p->allItems();
    action->trigger();
    QVector<Calculus *> after = p->allItems();
    QCOMPARE(after.size() - before.size(), added);
    if (added) {
        for (Calculus *old : before)
            after.removeOne(old);
        // Compares two truth values: "OR" passes only if its item is not at the requested point,
        // the others only if theirs is.
        QCOMPARE(after.first()->pos() == at, atInsertionPoint);
    }
    p->clear();
}

void TestMainWidget::placeVertices_data()
{
    // A graph is written as its order and one digit for each pair of vertices, so 5 vertices need
    // 10 digits. Split by the later vertex, 1010010001 reads 1, 01, 001, 0001: each vertex is
    // joined to the one just before it, which is the path.
    QTest::addColumn<QString>("graph");
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two vertices stay") << "2 1" << false << "unchanged";
    QTest::newRow("one edge on five: circle") << "5 1000000000" << false << "circle";
    QTest::newRow("no edge on four: circle") << "4 000000" << true << "circle";
    QTest::newRow("path: scaling in the plane") << "5 1010010001" << false << "plane";
    QTest::newRow("K4 in 3D: scaling in space") << "4 111111" << true << "space";
}

void TestMainWidget::placeVertices()
{
    QFETCH(QString, graph);
    QFETCH(bool, threeD);
    QFETCH(QString, expected);
    Graph *g = w->graph();
    QVERIFY(g->loadCurrentGraph(graph));
    g->best_backup();
    const int n = g->getNbNodes();
    for (int i = 0; i < n; ++i)
        g->setNodePosition(i, 7.0 * i, 1.0 * i * i, 0.0);
    w->slot_set_mds3d(threeD);
    QCOMPARE(w->placementDimension(), threeD ? 3 : 2);
    w->slot_place_graph();
    // The scaling runs in slices while the window answers.
    QTRY_VERIFY_WITH_TIMEOUT(!w->placement()->isRunning(), HangLimit::ms);
    // The centre is the mean of the positions. The radii are measured in x and y only, and
    // flatness in z is judged apart from them.
    double cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        cx += g->node(i).x / n;
        cy += g->node(i).y / n;
    }
    QVector<double> radii;
    bool flat = true;
    for (int i = 0; i < n; ++i) {
        radii << std::hypot(g->node(i).x - cx, g->node(i).y - cy);
        flat = flat && std::fabs(g->node(i).z - g->node(0).z) < 1e-9;
    }
    const auto [lo, hi] = std::minmax_element(radii.begin(), radii.end());
    // The tolerance grows with the drawing: with a largest radius of 99, the radii may differ by
    // less than 0.0001.
    const bool circle = *hi - *lo < 1e-6 * (1 + *hi);
    if (expected == QLatin1String("unchanged")) {
        for (int i = 0; i < n; ++i) {
            QCOMPARE(g->node(i).x, 7.0 * i);
            QCOMPARE(g->node(i).y, 1.0 * i * i);
        }
    } else if (expected == QLatin1String("circle")) {
        QVERIFY(circle);
        // Vertices all heaped on one point would have equal radii too, so the circle must also
        // have a size.
        QVERIFY(*hi > 1);
        QVERIFY(flat);
    } else {
        // A layout in the plane must not be the circle. One in space may have equal radii when
        // seen from above, as a tetrahedron can, so there it is enough that it is not flat.
        QVERIFY(!circle || !flat);
        QCOMPARE(flat, expected == QLatin1String("plane"));
    }
    if (expected != QLatin1String("unchanged")) {
        // Scaled to the zoom at the end: the widest axis spans the slider's value.
        double widest = 0;
        // Pointers to members let one loop measure the three axes. The placement must fill the
        // zoom along the widest of them, so the largest extent is kept.
        for (const auto axis : {&VertexData::x, &VertexData::y, &VertexData::z}) {
            double lo = 1e300, hi = -1e300;
            for (int i = 0; i < n; ++i) {
                lo = std::min(lo, g->node(i).*axis);
                hi = std::max(hi, g->node(i).*axis);
            }
            widest = std::max(widest, hi - lo);
        }
        QVERIFY2(std::fabs(widest - g->getScale()) < 1e-9 * g->getScale(), qPrintable(QString::number(widest)));
    }
    // Back to the plane, so that the next row and the later tests do not inherit the placement in
    // space.
    w->slot_set_mds3d(false);
}

void TestMainWidget::exchangeTwiceRestoresBoards()
{
    const QString a = QStringLiteral("5 1010010001");
    const QString b = QStringLiteral("4 111111");
    QVERIFY(w->graph()->loadCurrentGraph(a));
    w->graph()->best_backup();
    QVERIFY(w->backupGraph()->loadCurrentGraph(b));
    w->backupGraph()->best_backup();
    // The graphs differ in order, 5 and 4 vertices, so an exchange has to carry over the whole
    // graph and not only its edges. A single one must swap both sides; a pair must lose nothing.
    w->slot_exchange_graph();
    QCOMPARE(w->graph()->graphData(), b);
    QCOMPARE(w->backupGraph()->graphData(), a);
    w->slot_exchange_graph();
    QCOMPARE(w->graph()->graphData(), a);
    QCOMPARE(w->backupGraph()->graphData(), b);
    // A backup copies in one direction: the second board takes the graph of the first, and its own
    // is replaced.
    w->slot_backup_graph();
    QCOMPARE(w->backupGraph()->graphData(), a);
}

void TestMainWidget::plotFromTwoColumns()
{
    Analyst *table = w->graphTable();
    table->clear();
    table->setHeader({QStringLiteral("n"), QStringLiteral("m")});
    // The rows are put straight into the table, without graphs behind them. The second argument is
    // the number that the matching point gives back from getNumber().
    table->push_back({5, 4}, 0, QString());
    table->push_back({6, 2.5}, 1, QString());
    table->push_back({7, 21}, 2, QString());
    w->slot_clear_plot();
    auto *x = w->explorerWindow()->findChild<QComboBox *>(QStringLiteral("xColumn"));
    auto *y = w->explorerWindow()->findChild<QComboBox *>(QStringLiteral("yColumn"));
    QVERIFY(x && y);
    // "NONE" stands before the two columns, so a column has index 1 higher in the box than in the
    // table.
    QCOMPARE(x->count(), 3);
    QCOMPARE(x->currentText(), QStringLiteral("NONE"));
    QVERIFY(w->graphPlot()->getPoints().isEmpty());
    x->setCurrentIndex(1);
    // One chosen column is not enough for a point: the plot stays empty until both boxes name a
    // column, and it is empty again once one goes back to "NONE".
    QVERIFY(w->graphPlot()->getPoints().isEmpty());
    y->setCurrentIndex(2);
    const QVector<PlotItem> points = w->graphPlot()->getPoints();
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(1).toolTip(), QStringLiteral("(6 , 2.5)"));
    QCOMPARE(points.at(2).getNumber(), 2);
    // Scale 10 and sliders at 100: ten times the values, y drawn upwards.
    QCOMPARE(points.at(2).pos(), QPointF(70, -210));
    y->setCurrentIndex(0);
    QVERIFY(w->graphPlot()->getPoints().isEmpty());
    table->clear();
    w->slot_clear_plot();
}

void TestMainWidget::plotRefills_data()
{
    QTest::addColumn<QString>("change");
    // These two columns count from 0 in the table rows below, while the combo boxes have "NONE" at
    // 0: table column 2 is entry 3 of a box.
    QTest::addColumn<int>("xColumn");
    QTest::addColumn<int>("yColumn");
    // A factor is the scale times the stretch in percent: with the scale at 10, a horizontal
    // stretch of 40 gives 4.0 and a vertical one of 30 gives 3.0.
    QTest::addColumn<double>("xFactor");
    QTest::addColumn<double>("yFactor");
    QTest::addColumn<double>("radius");
    // Starting from n against m, scales 10, stretch 100 %, points of 20.
    QTest::newRow("x axis") << "x axis" << 2 << 1 << 10.0 << 10.0 << 20.0;
    QTest::newRow("y axis") << "y axis" << 0 << 2 << 10.0 << 10.0 << 20.0;
    QTest::newRow("x scale") << "x scale" << 0 << 1 << 0.5 << 10.0 << 20.0;
    QTest::newRow("y scale") << "y scale" << 0 << 1 << 10.0 << 250.0 << 20.0;
    QTest::newRow("point size") << "point size" << 0 << 1 << 10.0 << 10.0 << 7.5;
    QTest::newRow("point size, typed") << "point size, typed" << 0 << 1 << 10.0 << 10.0 << 7.5;
    QTest::newRow("y scale, typed") << "y scale, typed" << 0 << 1 << 10.0 << 250.0 << 20.0;
    QTest::newRow("horizontal stretch") << "horizontal stretch" << 0 << 1 << 4.0 << 10.0 << 20.0;
    QTest::newRow("vertical stretch") << "vertical stretch" << 0 << 1 << 10.0 << 3.0 << 20.0;
    QTest::newRow("tab, after a turn") << "tab" << 0 << 1 << 10.0 << 10.0 << 20.0;
}

// Every control of the plot page refills the plot: points at the table's
// values times the scale and stretch, axes over the origin and every point.
void TestMainWidget::plotRefills()
{
    QFETCH(QString, change);
    QFETCH(int, xColumn);
    QFETCH(int, yColumn);
    QFETCH(double, xFactor);
    QFETCH(double, yFactor);
    QFETCH(double, radius);
    // Negative values, zeros and one row given twice: equal rows must stay separate points, and
    // the axes must reach to both sides of the origin.
    const QVector<QVector<double> > rows{{5, 4, -3}, {6, 2.5, 0}, {-7, 21, 8}, {6, 2.5, 0}};
    Analyst *table = w->graphTable();
    table->clear();
    table->setHeader({QStringLiteral("n"), QStringLiteral("m"), QStringLiteral("k")});
    for (int i = 0; i < rows.size(); ++i)
        table->push_back(rows.at(i), i, QString());
    w->slot_clear_plot();
    PlotWidget *plot = w->graphPlot();
    auto *grid = qobject_cast<QGridLayout *>(plot->parentWidget()->layout());
    QVERIFY(grid);
    auto widgetAt = [grid](int r, int c) { return grid->itemAtPosition(r, c)->widget(); };
    auto *size = qobject_cast<QDoubleSpinBox *>(widgetAt(0, 0));
    auto *xScale = qobject_cast<QDoubleSpinBox *>(widgetAt(0, 1));
    auto *x = qobject_cast<QComboBox *>(widgetAt(0, 2));
    auto *yScale = qobject_cast<QDoubleSpinBox *>(widgetAt(0, 3));
    auto *y = qobject_cast<QComboBox *>(widgetAt(0, 4));
    auto *vStretch = qobject_cast<QSlider *>(widgetAt(1, 5));
    auto *hStretch = qobject_cast<QSlider *>(widgetAt(2, 0));
    QVERIFY(size && xScale && x && yScale && y && vStretch && hStretch);
    QTabWidget *tabs = nullptr;
    // Climbs from the plot through its parents and stops at the first tab widget with four tabs,
    // passing over any other that lies between.
    for (QWidget *p = plot; p && !tabs; p = p->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(p); t && t->count() == 4)
            tabs = t;
    QVERIFY(tabs);
    x->setCurrentIndex(1);
    y->setCurrentIndex(2);
    // The starting plot must be complete, so that the change below refills a plot and does not
    // merely fill one for the first time.
    QCOMPARE(plot->getPoints().size(), rows.size());

    if (change == "x axis")
        x->setCurrentIndex(3);
    else if (change == "y axis")
        y->setCurrentIndex(3);
    else if (change == "x scale")
        xScale->setValue(0.5);
    else if (change == "y scale")
        yScale->setValue(250);
    else if (change == "point size")
        size->setValue(7.5);
    else if (change.endsWith(", typed")) {
        // Nothing is redrawn while the number is typed; Enter ends it.
        QDoubleSpinBox *box = change.startsWith("point") ? size : yScale;
        // Selecting the old number first lets the typed one replace it instead of being added to
        // it.
        box->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(box, box == size ? "7.5" : "250");
        // Still the old state: radius 20, and 40 for the first row, which is its value 4 times the
        // scale 10.
        QCOMPARE(plot->getPoints().first().getRadius(), 20.0);
        QCOMPARE(plot->getPoints().first().getCoordY(), 40.0);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    else if (change == "horizontal stretch" || change == "vertical stretch") {
        QSlider *s = change.startsWith("h") ? hStretch : vStretch;
        s->setValue(change.startsWith("h") ? 40 : 30);
        // setValue() does not emit sliderReleased, which only a user's release of the handle does,
        // so the signal is raised by hand.
        QMetaObject::invokeMethod(s, "sliderReleased");
    } else {
        tabs->setCurrentIndex(1);
        QTest::keyClick(plot->getView(), Qt::Key_Up);
        const double turned = plot->getPoints().at(2).getCoordZ();
        // The key must really have turned the plot. With all depths still 0, the check that
        // leaving the page keeps the turn would prove nothing.
        QVERIFY(turned != 0);
        // Leaving the plot page leaves the plot as it is; coming back draws it again.
        tabs->setCurrentIndex(0);
        QCOMPARE(plot->getPoints().at(2).getCoordZ(), turned);
        // Coming back draws the plot flat again; the depth of 0 demanded of every point below is
        // what shows it.
        tabs->setCurrentIndex(1);
    }

    const QVector<PlotItem> points = plot->getPoints();
    QCOMPARE(points.size(), rows.size());
    // Starting from 0 rather than from the first point keeps the origin within the bounds, even if
    // all values lie on one side of it.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const double px = rows.at(i).at(xColumn) * xFactor;
        const double py = rows.at(i).at(yColumn) * yFactor;
        QCOMPARE(points.at(i).pos(), QPointF(px, -py));
        QCOMPARE(points.at(i).getCoordZ(), 0.0);
        QCOMPARE(points.at(i).getRadius(), radius);
        xmin = qMin(xmin, px);
        xmax = qMax(xmax, px);
        ymin = qMin(ymin, py);
        ymax = qMax(ymax, py);
    }
    // With the first two table columns at factor 10, x runs from -70 to 60 and y from 0 to 210.
    // The x axis then goes from -170 to 220, and the y axis from 100 to -520, as up is negative in
    // the scene.
    const QLineF xAxis(xmin - 100, 0, 2 * (xmax + 50), 0);
    const QLineF yAxis(0, -(ymin - 100), 0, -2 * (ymax + 50));
    QCOMPARE(plot->getView()->getXAxis()->line(), xAxis);
    QCOMPARE(plot->getView()->getYAxis()->line(), yAxis);
    // Working out the bounds a second time must change nothing: the axes must not grow because the
    // axes themselves are now in the scene.
    plot->getView()->updateBounds();
    QCOMPARE(plot->getView()->getXAxis()->line(), xAxis);
    QCOMPARE(plot->getView()->getYAxis()->line(), yAxis);

    // The next row expects size 20, scales 10, stretches 100 and the first tab, and the workspace
    // is shared, so everything this row may have changed is put back.
    for (QDoubleSpinBox *b : {size, xScale, yScale})
        b->setValue(b == size ? 20 : 10);
    hStretch->setValue(100);
    vStretch->setValue(100);
    tabs->setCurrentIndex(0);
    x->setCurrentIndex(0);
    y->setCurrentIndex(0);
    table->clear();
    w->slot_clear_plot();
}

void TestMainWidget::runKeyOnEmptyBoardStartsNothing_data()
{
    QTest::addColumn<bool>("onWhiteBoard");
    QTest::newRow("white board") << true;
    QTest::newRow("graph board") << false;
}

void TestMainWidget::runKeyOnEmptyBoardStartsNothing()
{
    QFETCH(bool, onWhiteBoard);
    DialogRecorder dialogs;
    w->problem()->clear();
    // Both spies are set before the key is pressed, since a signal emitted earlier than that would
    // be missed.
    QSignalSpy starts(w.get(), &MainWidget::signal_start_vns);
    QSignalSpy cleared(w->jobManager(), &OPTManager::signal_clear_database);
    QWidget *board = onWhiteBoard ? static_cast<QWidget *>(w->whiteBoard()) : w->graphBoard();
    QTest::keyClick(board, Qt::Key_R);
    const auto warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().title, QStringLiteral("Optimization"));
    QCOMPARE(warnings.first().text, QStringLiteral("No problem to optimize."));
    QCOMPARE(starts.count(), 0);
    // A refused run must not cost the user earlier results: the request to clear the database may
    // not be sent before the problem is found empty.
    QCOMPARE(cleared.count(), 0);
    QVERIFY(!w->jobManager()->isRunning());
}

void TestMainWidget::boardLockedWhileRunning()
{
    const QStringList lockedTexts = {"&New Problem", "&Open Problem", "&Save Problem", "&Print Problem",
                                     "Refresh", "&Open graph", "&Save graph", "Save graph (pdf)"};
    QList<QAction *> locked;
    QList<QAction *> free;
    for (QAction *a : w->findChildren<QAction *>()) {
        // Separators and other actions without a text could not be told apart by the lists, so
        // they are left out of both.
        if (a->text().isEmpty())
            continue;
        // Only the white board's "Refresh" is locked; the graph board's stays free.
        const bool graphRefresh = a->text() == QLatin1String("Refresh") && !w->addComponentMenu()->actions().contains(a);
        (lockedTexts.contains(a->text()) && !graphRefresh ? locked : free).append(a);
    }
    // Each text must have matched one action. An entry that was renamed would otherwise slip among
    // the free ones and only be missed here.
    QCOMPARE(locked.size(), lockedTexts.size());
    const QList<QWidget *> buttons = problemPageButtons({"New problem", "Load problem", "Delete", "Arg-1", "Arg-2",
                                                         "Arg-3", "Arg-4"});
    QCOMPARE(buttons.size(), 7);
    QWidget *gTabs = w->graphFront()->parentWidget();
    // Looks for the tab widget around the graph table, which has to be locked as a whole.
    while (gTabs && !qobject_cast<QTabWidget *>(gTabs))
        gTabs = gTabs->parentWidget();
    QVERIFY(gTabs);
    QList<QWidget *> widgets = buttons;
    widgets << w->whiteBoard() << w->graphBoard() << gTabs;
    // The Graph page's file commands are locked like their entries in the board's menu.
    widgets << graphPageButtons({"Load (.gqvn)", "Save (.gqvn)", "Export (el)", "Print"});
    const QList<QWidget *> freeButtons = graphPageButtons({"Add to Explorer", "Refresh", "Place"});

    QSignalSpy running(w.get(), &MainWidget::signal_opt_running);
    // The slot is called without a search behind it, so the lock can be checked at leisure and
    // nothing has to be stopped.
    w->slot_optimization_starts();
    QCOMPARE(w->toolBox()->currentIndex(), 7);
    QCOMPARE(running.count(), 1);
    for (QAction *a : locked)
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    for (QAction *a : free)
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    for (QWidget *x : widgets)
        QVERIFY(!x->isEnabled());
    // The "Save problem" button of the page stays usable, although the menu entry "&Save Problem"
    // is locked. isEnabled() is also false when a parent is disabled, so this shows too that the
    // page itself was not locked.
    for (QWidget *x : problemPageButtons({"Save problem", "Refresh", "Align-X"}))
        QVERIFY(x->isEnabled());
    for (QWidget *x : freeButtons)
        QVERIFY(x->isEnabled());
    w->slot_optimization_complete();
    for (QAction *a : locked)
        QVERIFY(a->isEnabled());
    for (QWidget *x : widgets)
        QVERIFY(x->isEnabled());
    // The start of the search turned to the monitor page; the Graph page is the one
    // layoutAtStart() found open.
    w->toolBox()->setCurrentIndex(1);
}

// The one push button of the tool box pages with this text.
QPushButton *TestMainWidget::explorerButton(const QString &text) const
{
    QPushButton *found = nullptr;
    for (QPushButton *b : w->toolBox()->findChildren<QPushButton *>()) {
        if (b->text() != text)
            continue;
        // With a second button of the same text a click could go to the wrong one, so the search
        // gives up.
        if (found)
            return nullptr;
        found = b;
    }
    return found;
}

// Under a problem reporting DEGREES (per vertex too) and SIZE, the Explorer
// is cleared, then five graphs of order 7 are loaded through its Load.
bool TestMainWidget::loadGeng7(const QTemporaryDir &dir, DialogRecorder &dialogs)
{
    // A graph that belongs to no board: the problem is put together beside it, and only its text
    // is handed to the workspace.
    Graph scratch(QStringLiteral("scratch"), false);
    std::unique_ptr<Problem> reports(AnalysisKit::reportProblem(&scratch, {"DEGREES*", "SIZE"}, false));
    QPushButton *clear = explorerButton(QStringLiteral("Clear"));
    QPushButton *load = explorerButton(QStringLiteral("Load"));
    const QString list = dir.filePath(QStringLiteral("geng7.g6"));
    // The buttons are tested first, so nothing is opened or written when one is missing. Each of
    // the five lines starts with F, the graph6 letter for 7 vertices.
    if (!clear || !load || !w->problem()->openString(reports->saveString())
        || !AnalysisKit::writeFile(list, "F??Fw\nF?AFo\nF?AFw\nF?BDo\nF~~~w\n"))
        return false;
    clear->click();
    // Queued before the click, for Load asks for its file at once. The Clear before it makes sure
    // that the tables hold these five graphs and no others.
    dialogs.queueFileName(list);
    load->click();
    // The load has to be over before the builds are waited for: graphs that arrive later would
    // need rows again.
    return AnalysisKit::finishLoad(*w->loader()) && AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()});
}

void TestMainWidget::rebuildsAfterLoadKeepRows_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Update") << "Update";
    QTest::newRow("filter update") << "filter";
    QTest::newRow("Delete") << "Delete";
    QTest::newRow("replace") << "replace";
    QTest::newRow("Rebuild database") << "Rebuild database";
}

// A load of graphs of order 7 beside a board graph of order 10: the graph
// table's per-vertex columns follow the loaded graphs, and every later
// rebuild keeps them, so no row is lost; a Clear returns to the board's order.
void TestMainWidget::rebuildsAfterLoadKeepRows()
{
    QFETCH(QString, path);
    // 45 ones are the 10 * 9 / 2 pairs of a complete graph of order 10. Its order must differ from
    // 7, or the test could not tell whether the columns follow the board or the load.
    QVERIFY(w->graph()->loadqvn("10 " + QString(45, '1'), true));
    QTemporaryDir dir;
    DialogRecorder dialogs;
    QVERIFY(loadGeng7(dir, dialogs));
    QPushButton *clear = explorerButton(QStringLiteral("Clear"));
    QStringList header;
    for (int i = 1; i <= 7; ++i)
        header << QStringLiteral("DEGREES[%1]").arg(i);
    header << QStringLiteral("SIZE");
    Analyst *graphs = w->graphTable();
    QCOMPARE(graphs->getHeader(), header);
    QCOMPARE(graphs->nbRows(), 5);
    // One row for each vertex: 5 graphs of 7 vertices each.
    QCOMPARE(w->vertexTable()->nbRows(), 35);

    int kept = 5;
    int vertexRows = 35;
    if (path == "Update") {
        QPushButton *update = explorerButton(QStringLiteral("Update"));
        QVERIFY(update);
        update->click();
    } else if (path == "filter") {
        FilterWidget *f = w->graphFilter();
        f->useBox(0)->click();
        f->variableChoice(0)->setCurrentIndex(header.indexOf(QStringLiteral("SIZE")));
        f->operatorChoice(0)->setCurrentIndex(2); // >=
        // The loaded graphs have 6, 6, 7, 6 and 21 edges, so "at least 6" keeps all five: a row
        // missing afterwards was lost by the rebuild and not by the filter.
        f->boundBox(0)->setValue(6);
        QPushButton *update = f->findChild<QPushButton *>();
        QCOMPARE(update->text(), QStringLiteral("Update"));
        update->click();
    } else if (path == "Delete") {
        graphs->pageTable()->setCurrentCell(1, 0);
        // Without a current row in the vertex table, the row chosen in the graph table is the only
        // one that Delete can mean.
        w->vertexTable()->pageTable()->setCurrentCell(-1, -1);
        QPushButton *del = explorerButton(QStringLiteral("Delete"));
        QVERIFY(del);
        del->click();
        QCOMPARE(dialogs.of(DialogSeam::Question).size(), 1);
        kept = 4;
        vertexRows = 28;
    } else if (path == "replace") {
        // Built apart from the board, whose graph of order 10 must stay in place. The new graph
        // also has order 7, so the columns still fit.
        Graph cycle(QStringLiteral("cycle"), false);
        QVERIFY(cycle.loadg6(QStringLiteral("F?AFo"), false));
        QVERIFY(w->graphFront()->replaceGraph(cycle.currentGraphData(), 0));
    } else {
        w->slot_refresh_analyst();
    }
    QVERIFY(AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}));
    QCOMPARE(graphs->getHeader(), header);
    QCOMPARE(graphs->nbRows(), kept);
    QCOMPARE(w->graphFront()->rowGraphs().size(), kept);
    // Each stack keeps graphs of its own: the vertex table did not move,
    // except that Delete takes the graph from both.
    QCOMPARE(w->vertexTable()->nbRows(), vertexRows);

    // A Clear forgets the loaded order: the board's sizes the next rebuild.
    w->graphFilter()->useBox(0)->setChecked(false);
    clear->click();
    // Ten DEGREES columns for the graph of order 10 on the board, and SIZE.
    QCOMPARE(graphs->getHeader().size(), 11);
    w->slot_refresh_analyst();
    QVERIFY(AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}));
    QCOMPARE(graphs->getHeader().size(), 11);
}

void TestMainWidget::deleteRemovesOneGraphFromBoth_data()
{
    QTest::addColumn<QString>("chosenLast");
    QTest::addColumn<bool>("yes");
    QTest::newRow("graph table") << "Graph-values" << true;
    QTest::newRow("vertex table") << "Vertex-values" << true;
    QTest::newRow("answered No") << "Vertex-values" << false;
}

// Each table has a current row of a different graph: one Delete asks once,
// naming the graph of the row chosen last and its table, and takes that
// graph, and only it, from both stacks.
void TestMainWidget::deleteRemovesOneGraphFromBoth()
{
    QFETCH(QString, chosenLast);
    QFETCH(bool, yes);
    QTemporaryDir dir;
    DialogRecorder dialogs;
    QVERIFY(loadGeng7(dir, dialogs));
    QPushButton *del = explorerButton(QStringLiteral("Delete"));
    QVERIFY(del);
    const QStringList all = w->graphFront()->getGraphs();
    QCOMPARE(all.size(), 5);
    QCOMPARE(w->vertexFront()->getGraphs(), all);

    // Graph 2 (row 1) in the graph table, graph 4 (its first vertex row) in the vertex table.
    const bool vertexLast = chosenLast == QLatin1String("Vertex-values");
    QTableWidget *first = (vertexLast ? w->graphTable() : w->vertexTable())->pageTable();
    QTableWidget *second = (vertexLast ? w->vertexTable() : w->graphTable())->pageTable();
    // Setting no current cell first makes each choice below a real change. A cell that was current
    // already would send no signal, and the table would not count as chosen last.
    for (QTableWidget *t : {first, second})
        t->setCurrentCell(-1, -1);
    // The vertex table has 7 rows for each graph, so row 21 is the first one of graph 4, counted
    // from 0 as graph 3. Row 1 of the graph table is graph 2.
    first->setCurrentCell(vertexLast ? 1 : 21, 0);
    second->setCurrentCell(vertexLast ? 21 : 1, 0);
    // Counted from 0, as the lists are; the question to the user counts from 1, hence the gone + 1
    // below.
    const int gone = vertexLast ? 3 : 1;
    if (yes)
        dialogs.queueButton(QMessageBox::Yes);
    else
        dialogs.queueButton(QMessageBox::No);
    del->click();
    const QList<DialogSeam::Request> questions = dialogs.of(DialogSeam::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().title, QStringLiteral("Question"));
    QCOMPARE(questions.first().text, QStringLiteral("Do you want to delete graph %1, chosen in the %2 table, from both tables?")
                                         .arg(gone + 1)
                                         .arg(chosenLast));
    // After a No the expected list stays whole, so the same comparisons also prove that nothing
    // was deleted.
    QStringList left = all;
    if (yes)
        left.removeAt(gone);
    QCOMPARE(w->graphFront()->getGraphs(), left);
    QCOMPARE(w->vertexFront()->getGraphs(), left);
    QCOMPARE(w->graphTable()->nbRows(), left.size());
    QCOMPARE(w->vertexTable()->nbRows(), 7 * left.size());
    // The loader keeps its own list of graphs, which has to lose the same one as the two tables.
    QCOMPARE(QStringList(w->loader()->getGraphs().toList()), left);
}

void TestMainWidget::vertexNamesFollowTheirValues_data()
{
    // Names which tables are rebuilt after the problem has changed. Rebuilding only the graph
    // table must leave the vertex table at ORDER, SIZE with 3, 2; once its own rows are rebuilt it
    // shows SIZE, ORDER with 2, 3.
    QTest::addColumn<QStringList>("rebuilt");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<double>>("firstRow");
    QTest::newRow("graph table") << QStringList({"G"}) << QStringList({"ORDER", "SIZE"}) << QVector<double>({3, 2});
    QTest::newRow("vertex table") << QStringList({"V"}) << QStringList({"SIZE", "ORDER"}) << QVector<double>({2, 3});
    QTest::newRow("both") << QStringList({"G", "V"}) << QStringList({"SIZE", "ORDER"}) << QVector<double>({2, 3});
}

// The report order changes after the tables were built: the vertex table's
// names, its file, its plot columns and its row filters keep the names of
// the values under them until its rows are rebuilt.
void TestMainWidget::vertexNamesFollowTheirValues()
{
    QFETCH(QStringList, rebuilt);
    QFETCH(QStringList, names);
    QFETCH(QVector<double>, firstRow);
    Graph scratch(QStringLiteral("scratch"), false);
    std::unique_ptr<Problem> before(AnalysisKit::reportProblem(&scratch, {"ORDER", "SIZE"}, false));
    std::unique_ptr<Problem> after(AnalysisKit::reportProblem(&scratch, {"SIZE", "ORDER"}, false));
    QVERIFY(w->problem()->openString(before->saveString()));
    w->slot_clear_analyst();
    // The digits 1 and 01 join three vertices in a path, which has order 3 and 2 edges. These two
    // differ, so swapped columns show in the values as well as in the names.
    QVERIFY(w->graph()->loadqvn(QStringLiteral("3 101"), true));
    w->slot_save_graph_analyst();
    QVERIFY(AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}));
    Analyst *vertices = w->vertexTable();
    QCOMPARE(vertices->getHeader(), QStringList({"ORDER", "SIZE"}));

    // Only the order of the reports changes here. No table has been rebuilt yet, so its names and
    // values still date from the first problem.
    QVERIFY(w->problem()->openString(after->saveString()));
    FilterWidget *vfilter = nullptr;
    for (FilterWidget *f : w->explorerWindow()->findChildren<FilterWidget *>())
        if (f != w->graphFilter())
            vfilter = f;
    QVERIFY(vfilter);
    if (rebuilt.contains("G"))
        w->graphFilter()->slot_update();
    if (rebuilt.contains("V"))
        vfilter->slot_update();
    QVERIFY(AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}));

    QCOMPARE(vertices->getHeader(), names);
    QCOMPARE(vertices->nbRows(), 3);
    QCOMPARE(vertices->getLine(0), firstRow);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vertices.txt"));
    QVERIFY(vertices->save(file));
    const QList<QByteArray> lines = AnalysisKit::readFile(file).split('\n');
    QCOMPARE(lines.value(0), QByteArray("Graph\t") + names.join('\t').toLatin1());
    // "Bg" is the graph in graph6 form: B stands for 3 vertices, and g holds the digits 101
    // followed by padding.
    QCOMPARE(lines.value(1), QByteArray("Bg\t") + QByteArray::number(firstRow.at(0)) + '\t'
                                 + QByteArray::number(firstRow.at(1)));
    // The plot boxes and the row filter hold copies of the names, which could run ahead of the
    // table if they were taken from the problem.
    for (const char *box : {"vxColumn", "vyColumn"}) {
        auto *column = w->explorerWindow()->findChild<QComboBox *>(QLatin1String(box));
        QVERIFY(column);
        QStringList entries;
        for (int i = 0; i < column->count(); ++i)
            entries << column->itemText(i);
        QCOMPARE(entries, QStringList({"NONE"}) + names);
    }
    QCOMPARE(vfilter->variableChoice(0)->count(), names.size());
    QCOMPARE(vfilter->variableChoice(0)->itemText(0), names.at(0));
    QCOMPARE(vfilter->variableChoice(0)->itemText(1), names.at(1));
    w->slot_clear_analyst();
}

namespace {
// A problem text whose information items "Colors" and "Labels" take item 0,
// "E_Labels" item 1 and "E_Hilights" item 2 of the given records.
QString decorated(const QStringList &items)
{
    // Twelve fields between tabs: the keyword, an empty field, six zeros and four arguments. Only
    // the first argument is used, and it gives the place of another record in the list.
    auto record = [](const QString &keyword, const QString &arg) {
        return QStringList{keyword, "", "0", "0", "0", "0", "0", "0", arg, "NULL", "NULL", "NULL"}.join('\t');
    };
    QStringList records = items;
    // The information records come after the items given, so the numbers 0, 1 and 2 mean the first
    // three of them. The caller must therefore pass at least three, in that order.
    records << record("Colors", "0") << record("Labels", "0") << record("E_Labels", "1") << record("E_Hilights", "2")
            << "DESC\t\t";
    return records.join("<NEW>");
}

QString plainItem(const QString &keyword)
{
    return QStringList{keyword, "", "0", "0", "0", "0", "0", "0", "NULL", "NULL", "NULL", "NULL"}.join('\t');
}
} // namespace

// The white board's Open: right after it, with no refresh, the graph board
// shows the vertex colours, labels, edge labels and highlights of the problem
// just opened, not those of the one before.
void TestMainWidget::openedProblemDecoratesTheBoard()
{
    QTemporaryDir dir;
    const QString first = dir.filePath("degrees.qvn3");
    const QString second = dir.filePath("eccentricity.qvn3");
    QVERIFY(AnalysisKit::writeFile(first, decorated({plainItem("DEGREES"), plainItem("DISTANCES"),
                                                     plainItem("ADJACENCY")}).toLatin1()));
    // A 10 x 10 constant highlights nothing on 7 vertices.
    QString constant = QStringLiteral("CONSTANT\t\t0\t0\t0\t0\t0\t0\tNULL\tNULL\tNULL\tNULL\t10\t10");
    for (int k = 0; k < 100; ++k)
        constant += QStringLiteral("\t1");
    QVERIFY(AnalysisKit::writeFile(
        second, decorated({plainItem("ECCENTRICITY"), plainItem("LAPLACIAN"), constant}).toLatin1()));
    QVERIFY(GraphFixtures::load(*w->graph(), "P7"));
    GraphBoard *board = w->graphBoard();
    auto labels = [board] {
        QStringList l;
        for (int i = 0; i < 7; ++i)
            l << board->nodeItem(i)->label;
        return l.join(' ');
    };
    auto colours = [board] {
        QVector<int> c;
        for (int i = 0; i < 7; ++i)
            c << board->nodeItem(i)->colorIndex;
        return c;
    };
    DialogRecorder dialogs;
    dialogs.queueFileName(first);
    w->problem()->slot_open();
    w->slot_refresh();
    // The degrees along a path of 7 vertices: 1 at both ends and 2 between. Colours and labels
    // take the same item, so both show these numbers.
    QCOMPARE(labels(), QString("1 2 2 2 2 2 1"));
    QCOMPARE(colours(), (QVector<int>{1, 2, 2, 2, 2, 2, 1}));
    for (int i = 1; i < 7; ++i) {
        // Neighbours on the path have distance 1, which is the label, and a nonzero entry in the
        // adjacency matrix, which highlights the edge.
        QCOMPARE(board->edgeItem(i, i - 1)->label, QString("1"));
        QVERIFY(board->edgeItem(i, i - 1)->hilighted);
    }

    dialogs.queueFileName(second);
    w->problem()->slot_open();
    QCOMPARE(w->problem()->getFileName(), second);
    // The eccentricities of the path: 6 at its ends, falling to 3 in the middle. They differ from
    // the degrees at every vertex, so no leftover label can pass.
    QCOMPARE(labels(), QString("6 5 4 3 4 5 6"));
    QCOMPARE(colours(), (QVector<int>{6, 5, 4, 3, 4, 5, 6}));
    for (int i = 1; i < 7; ++i) {
        // The Laplacian has -1 for each pair of adjacent vertices.
        QCOMPARE(board->edgeItem(i, i - 1)->label, QString("-1"));
        QVERIFY(!board->edgeItem(i, i - 1)->hilighted);
    }
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    w->problem()->clear();
}

// "New problem": right after it the graph board shows no decoration of the
// problem just deleted.
void TestMainWidget::newProblemLeavesTheBoardBare()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("degrees.qvn3");
    QVERIFY(AnalysisKit::writeFile(file, decorated({plainItem("DEGREES"), plainItem("DISTANCES"),
                                                    plainItem("ADJACENCY")}).toLatin1()));
    QVERIFY(GraphFixtures::load(*w->graph(), "P7"));
    DialogRecorder dialogs;
    QVERIFY(w->problem()->open(file));
    w->slot_refresh();
    GraphBoard *board = w->graphBoard();
    // Makes sure that there is decoration to remove; on a bare board the checks after "New
    // problem" would pass without any effect.
    QCOMPARE(board->nodeItem(1)->label, QString("2"));
    QVERIFY(board->edgeItem(1, 0)->hilighted);

    // "New problem" asks before it deletes, so the answer has to be waiting.
    dialogs.queueButton(QMessageBox::Ok);
    w->problem()->slot_new();
    QCOMPARE(dialogs.of(DialogSeam::Question).size(), 1);
    QVERIFY(w->problem()->getInvariants().isEmpty());
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(board->nodeItem(i)->label, QString());
        QCOMPARE(board->nodeItem(i)->colorIndex, 0);
    }
    for (int i = 1; i < 7; ++i) {
        QCOMPARE(board->edgeItem(i, i - 1)->label, QString());
        QVERIFY(!board->edgeItem(i, i - 1)->hilighted);
    }
}

void TestMainWidget::numberBoxesReadEitherDecimalSign_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("read"); // 0: refused, the box keeps its value
    QTest::newRow("decimal comma") << "2,5" << 2.5;
    QTest::newRow("decimal point") << "2.5" << 2.5;
    QTest::newRow("more decimals than shown") << "7,0733" << 7.07;
    // Here "." would group thousands while it might also be meant as a decimal sign: 1000 or 1.
    // Such a text is refused rather than read one way or the other.
    QTest::newRow("a point and three digits") << "1.000" << 0.0;
    QTest::newRow("grouped") << "1.000,5" << 0.0;
}

// Under a locale that writes "2,5", every decimal box of the workspace (node
// sizes, plot sizes and scales, row filters) takes what was typed as meant,
// with either sign: there "." groups thousands, and "2.5" became 25. It
// holds the number as it shows it, and a text it refuses changes nothing,
// while it stands or after Enter.
void TestMainWidget::numberBoxesReadEitherDecimalSign()
{
    QFETCH(QString, typed);
    QFETCH(double, read);
    int boxes = 0;
    // Goes over every widget of the program, shown or not, so that boxes on closed pages and in
    // dialogs are covered too.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *box = qobject_cast<QDoubleSpinBox *>(widget);
        if (!box)
            continue;
        ++boxes;
        const double was = box->value();
        const QLocale locale = box->locale();
        const bool enabled = box->isEnabled();
        // A row filter's bound is enabled by ticking its row.
        box->setEnabled(true);
        box->setLocale(QLocale(QLocale::German, QLocale::Germany));
        box->selectAll();
        QTest::keyClicks(box, typed);
        // The value is read twice, before Enter and after it, because the box may take in a text
        // differently while it is typed than when it is finished.
        const double typing = box->value();
        QTest::keyClick(box, Qt::Key_Enter);
        const double after = box->value();
        const QString shown = box->text();
        const double readBack = box->valueFromText(shown);
        // Put back before the check: a failing QVERIFY2 returns at once and would leave the box in
        // the German locale with a changed value.
        box->setLocale(locale);
        box->setValue(was);
        box->setEnabled(enabled);
        // Zero serves as the mark for a refused text, which works because no row types a number
        // that reads as 0.
        const double meant = read == 0.0 ? was : read;
        QVERIFY2(typing == meant && after == meant && readBack == meant,
                 qPrintable(QStringLiteral("a box from %1 to %2 read %3 while typed and %4 after, shows %5")
                                .arg(box->minimum())
                                .arg(box->maximum())
                                .arg(typing)
                                .arg(after)
                                .arg(shown)));
    }
    // If the loop found no boxes at all, it would pass without a check.
    QVERIFY(boxes >= 10);
}

void TestMainWidget::quitEndsConjectureSearches()
{
    // The engines end when the researcher confirms the quit, not once the
    // whole workspace has been taken apart after the window closed.
    Analyst *table = w->graphTable();
    table->clear();
    table->setHeader({QStringLiteral("n"), QStringLiteral("m")});
    // The second column jumps about: rows 0, 1 and 2 give 0.5, 41.5 and 82.5, and later ones wrap
    // round at 101.
    for (int i = 0; i < 400; ++i)
        table->push_back({double(i % 37), double((i * 7919) % 101) + 0.5}, i, QString());
    table->buildTable();
    ConjectureWidget *front = nullptr;
    for (ConjectureWidget *c : w->explorerWindow()->findChildren<ConjectureWidget *>())
        if (c->table() == table)
            front = c;
    QVERIFY(front);
    // The settings window still holds the names of an earlier table.
    captureStderr([&] { front->getSearchButton()->click(); });
    QVERIFY(!front->getEngines().isEmpty());
    // Waits until the engine has really evaluated something, so that the quit meets a search at
    // work and not one about to start.
    QTRY_VERIFY_WITH_TIMEOUT(front->getEngines().first()->getEvaluations() > 0, HangLimit::ms);
    // The quit is confirmed, but the workspace object lives on: cleanupTestCase() destroys it, and
    // the next test still uses it.
    QVERIFY(w->quit());
    // Each job keeps its two-minute limit: only the quit can end them soon.
    QTRY_VERIFY_WITH_TIMEOUT(front->getEngines().isEmpty(), HangLimit::ms);
    table->clear();
    table->buildTable();
}

// A table's save still being written when the researcher confirms the quit
// is finished first: the file the researcher asked for is not lost with the
// tables.
void TestMainWidget::quitWritesSaveUnderWay()
{
    Analyst *table = w->graphTable();
    table->clear();
    table->setHeader({QStringLiteral("n")});
    for (int i = 0; i < 50; ++i)
        table->push_back({double(i)}, i, QString());
    table->buildTable();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dqvn3"));
    DialogRecorder dialogs;
    dialogs.queueFileName(file);
    // Starts without a permit, so a save that reaches the hook stops there until something is
    // released.
    QSemaphore go;
    // Let go in any case, so that no save thread waits on a finished test.
    struct Release {
        QSemaphore &gate;
        // Runs on every way out, also when a QVERIFY returns early. Being declared after the
        // semaphore, it is destroyed first, while the semaphore still exists.
        ~Release() { gate.release(100); }
    } release{go};
    // With a limit of 0 even 50 rows are saved on a thread instead of at once. The usual limit
    // comes back right after the call, as it holds for all tables.
    AnalystWidget::setInlineSaveLimit(0);
    BackgroundSave::setStartHook([&go] { go.acquire(); });
    w->graphFront()->slot_save_data();
    AnalystWidget::setInlineSaveLimit(AnalystWidget::INLINE_SAVE_ROWS);
    // The hook holds the save at its start, so it is certain to be under way here, however fast
    // the disk is.
    QVERIFY(w->graphFront()->saving());
    // Held until the quit has begun to wait for it.
    QTimer::singleShot(50, [&go] { go.release(); });
    QVERIFY(w->quit());
    // The hook refers to the local semaphore, so it has to be taken out before this function ends.
    BackgroundSave::setStartHook({});
    QVERIFY(!w->graphFront()->saving());
    // A quit that gave up the save would leave no file or an empty one, and a save that failed
    // would have raised a warning.
    QVERIFY(QFileInfo(file).size() > 0);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    table->clear();
    table->buildTable();
}

QTEST_MAIN(TestMainWidget)
#include "tst_mainwidget.moc"
