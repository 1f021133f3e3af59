// A rebuild on worker threads gives the table a rebuild at once gives: the
// same rows in the same order, the same statistics rows, whatever the filters.
#include "analysis/analystwidget.h"
#include "analysis/memorybudget.h"
#include "analysis/tablebuild.h"
#include "common/threadniceness.h"
#include "analysiskit.h"
#include "childreport.h"
#include "hanglimit.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "randomgraphs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

using AnalysisKit::Session;

class TestTableBuild : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void threadsGiveSameTable_data();
    void threadsGiveSameTable();
    void stoppedOrOutOfMemory_data();
    void stoppedOrOutOfMemory();
    void workersNeverAheadOfTheWindow_data();
    void workersNeverAheadOfTheWindow();
};

namespace {
const char *const nicenessChild = "--child-niceness";

// The child: builds a table on worker threads and tells the niceness of its
// window's thread and of every thread that computed a row.
int nicenessMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::mutex lock;
    std::set<int> workers;
    TableBuild::setGraphSeam([&] {
        const int n = ThreadNiceness::current();
        std::lock_guard<std::mutex> locker(lock);
        workers.insert(n);
    });
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER", "SIZE"}, false));
    const QStringList graphs = RandomGraphs::mixedOrders(4 * TableBuild::SLICE, 3);
    TableBuild build(p.get(), graphs.toVector(), QVector<QString>(), 0, TableBuild::Setup(), Analyst::Rows(),
                     Analyst::Statistics(), nullptr);
    build.start();
    if (!build.join(HangLimit::ms))
        return 1;
    TableBuild::setGraphSeam(nullptr);
    QStringList seen;
    for (int n : workers)
        seen << QString::number(n);
    std::fputs(ChildReport::field("window", QString::number(ThreadNiceness::current())).constData(), stdout);
    std::fputs(ChildReport::field("workers", seen.join(' ')).constData(), stdout);
    return 0;
}

void useBound(FilterWidget &f, int column, int op, double bound)
{
    f.useBox(0)->setChecked(true);
    f.variableChoice(0)->setCurrentIndex(column);
    f.operatorChoice(0)->setCurrentIndex(op);
    f.boundBox(0)->setValue(bound);
}
} // namespace

void TestTableBuild::cleanup()
{
    AnalystWidget::setBuildAtOnce(false);
    MemoryBudget::failAt(0);
}

void TestTableBuild::threadsGiveSameTable_data()
{
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("filterMode");
    QTest::addColumn<bool>("bounds");
    QTest::addColumn<int>("boardOrder");
    const QStringList all = {"ORDER", "SIZE", "ENERGY", "DEGREES*"};
    // The graph table has rows for the graphs of the board's order only.
    QTest::newRow("violated graphs left out") << all << true << false << 9;
    QTest::newRow("violated graphs kept") << all << false << false << 9;
    QTest::newRow("row filters") << all << true << true << 9;
    QTest::newRow("values per graph") << QStringList({"ORDER", "SIZE", "ENERGY"}) << true << false << 9;
    // Per-vertex columns in the graph table: only graphs of the board's order fit.
    QTest::newRow("columns per vertex") << QStringList({"DEGREES*", "SIZE"}) << true << false << 7;
}

// Each step runs on a session that builds at once and on one that builds on
// threads (several slices): a first delivery, a second one that follows the
// rows already built, a change of the row filters that computes every graph
// again, and Update.
void TestTableBuild::threadsGiveSameTable()
{
    QFETCH(QStringList, reports);
    QFETCH(bool, filterMode);
    QFETCH(bool, bounds);
    QFETCH(int, boardOrder);
    Session once(reports);
    Session threads(reports);
    const QStringList first = RandomGraphs::mixedOrders(1600, 1);
    const QStringList second = RandomGraphs::mixedOrders(800, 20);
    QVERIFY(first.size() > 2 * TableBuild::SLICE);
    const QVector<std::function<void(Session &)> > steps = {
        [&](Session &s) {
            s.board.loadqvn(QString::number(boardOrder) + ' ' + QString(boardOrder * (boardOrder - 1) / 2, '0'), false);
            s.graphs.slot_set_filter_mode(filterMode);
            s.vertices.slot_set_filter_mode(filterMode);
            s.search(first);
        },
        [&](Session &s) { s.search(second); },
        [&](Session &s) {
            if (bounds) {
                useBound(s.graphFilter, 1, RowFilter::AtMost, 12);
                useBound(s.vertexFilter, 3, RowFilter::AtLeast, 3);
            }
            s.search(first.mid(0, 300));
        },
        [&](Session &s) {
            s.graphs.slot_update_table();
            s.vertices.slot_update_table();
        }};
    for (const auto &step : steps) {
        AnalystWidget::setBuildAtOnce(true);
        step(once);
        QVERIFY(!once.graphs.isBuilding() && !once.vertices.isBuilding());
        AnalystWidget::setBuildAtOnce(false);
        step(threads);
        QVERIFY(threads.graphs.isBuilding());
        QVERIFY(threads.settle());
        QCOMPARE(threads.state(), once.state());
        if (&step == &steps.first()) {
            QVERIFY(once.graphs.getAnalyst()->nbRows() > 100);
            QVERIFY(once.vertices.getAnalyst()->nbRows() > 1000);
        }
    }
}

void TestTableBuild::stoppedOrOutOfMemory_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("stopped") << true;
    QTest::newRow("out of memory") << false;
}

// Either way the build ends without rows, and says which it was.
void TestTableBuild::stoppedOrOutOfMemory()
{
    QFETCH(bool, stop);
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER", "ENERGY"}, false));
    const QStringList graphs = RandomGraphs::mixedOrders(4000, 3);
    TableBuild build(p.get(), graphs.toVector(), QVector<QString>(), 0, TableBuild::Setup(), Analyst::Rows(),
                     Analyst::Statistics(), nullptr);
    QCOMPARE(build.total(), qint64(graphs.size()));
    if (stop)
        build.stop();
    else
        MemoryBudget::failAt(700);
    build.start();
    QVERIFY(build.wait(HangLimit::ms));
    QCOMPARE(build.stopped(), true);
    QCOMPARE(build.outOfMemory(), !stop);
    QCOMPARE(build.takeRows().size(), 0);
    QCOMPARE(build.takeGraphs().size(), 0);
    QCOMPARE(build.takeHandOver().size(), 0);
    QVERIFY(build.done() < graphs.size());
}

void TestTableBuild::workersNeverAheadOfTheWindow_data()
{
    QTest::addColumn<int>("nice");
    QTest::newRow("started as usual") << 0;
    QTest::newRow("under nice 10") << 10;
    QTest::newRow("under nice 16") << 16;
    QTest::newRow("under nice 19") << 19;
}

// The program started under nice: the threads computing rows run a few
// steps below its window's thread, as far as the bottom, never ahead of it.
void TestTableBuild::workersNeverAheadOfTheWindow()
{
    QFETCH(int, nice);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral("nice"), {QStringLiteral("-n"), QString::number(nice),
                                         QCoreApplication::applicationFilePath(), QString::fromLatin1(nicenessChild)});
    QVERIFY(child.waitForStarted(HangLimit::ms));
    QVERIFY(child.waitForFinished(HangLimit::ms));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QMap<QByteArray, QString> report = ChildReport::fields(child.readAllStandardOutput());
    bool read = false;
    const int window = report.value("window").toInt(&read);
    QVERIFY(read);
    // This test may itself run under nice.
    QVERIFY(window >= nice);
    const int wanted = qMin(ThreadNiceness::LOWEST, window + ThreadNiceness::STEPS);
    QCOMPARE(report.value("workers"), QString::number(wanted));
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], nicenessChild) == 0)
        return nicenessMain(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTableBuild test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tablebuild.moc"
