// A load or a rebuild that runs short of memory must not end the program: the
// graphs being added are dropped, the tables stay as they were and a box says
// so. Some cases lower the process's address-space limit, which is why these
// tests have a program of their own.
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/memorybudget.h"
#include "addressspace.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "randomgraphs.h"
#include "stderrcapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>


class TestLoadMemory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void refusedLoad_data();
    void refusedLoad();
    void failedAllocation_data();
    void failedAllocation();
    void failedUpdate();
    void updateUnderMemory_data();
    void updateUnderMemory();
    void addressSpaceLimit_data();
    void addressSpaceLimit();

private:
    QTemporaryDir dir;
    // Graph strings of order 32, a few kilobytes each in the tables.
    QStringList big;
    QString bigList;
    QStringList thirty;
    QString thirtyList;
    QString smallList;
};

namespace {
// Both stacks of a session on one board problem and one loader, as the
// workspace has them.
struct Session {
    Graph board{QStringLiteral("board"), false};
    std::unique_ptr<Problem> problem{AnalysisKit::reportProblem(&board, {"ORDER", "SIZE", "DEGMAX"}, false)};
    DataLoader loader{problem.get(), &board, nullptr};
    FilterWidget graphFilter;
    FilterWidget vertexFilter;
    ConjectureSettings graphSettings;
    ConjectureSettings vertexSettings;
    AnalystWidget graphs{problem.get(), &board, new Analyst(nullptr), &loader, &graphFilter, &graphSettings, false};
    AnalystWidget vertices{problem.get(), &board, new Analyst(nullptr), &loader, &vertexFilter, &vertexSettings, true};

    Session() { loader.setDataType(QStringLiteral("qvn")); }

    bool load(const QString &path)
    {
        return loader.setFilename(path) && loader.startLoad() && loader.join(60000);
    }

    // The stored graphs and rows of both tables and the hand-over list, as text.
    QStringList state() const
    {
        QStringList s;
        for (const AnalystWidget *w : {&graphs, &vertices}) {
            const Analyst *a = w->getAnalyst();
            s << w->getGraphs().join(QLatin1Char(',')) << a->getHeader().join(QLatin1Char(','));
            for (int r = 0; r < a->nbRows(); ++r) {
                QStringList values;
                for (double v : a->getLine(r))
                    values << QString::number(v);
                s << QString::number(a->graphNo(r)) + QLatin1Char(':') + values.join(QLatin1Char(','));
            }
        }
        s << QStringList(loader.getGraphs().toList()).join(QLatin1Char(','));
        return s;
    }
};

// As the program does under a memory limit, before any thread allocates:
// every thread allocates from one arena, so that the room a limit leaves is
// the room they all share. (Each thread's own arena would keep 64 MB of
// address space reserved, which a limit set later no longer counts.)
const bool oneArena = [] {
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    rlimit finite = old;
    finite.rlim_cur = qMin<rlim_t>(old.rlim_max, rlim_t(1) << 46);
    setrlimit(RLIMIT_AS, &finite);
    MemoryBudget::fitAllocator();
    setrlimit(RLIMIT_AS, &old);
    return true;
}();

// Lets the process map only `room` bytes more than it maps now, while it lives.
class AddressLimit
{
public:
    explicit AddressLimit(qint64 room)
    {
        getrlimit(RLIMIT_AS, &old);
        rlimit r = old;
        r.rlim_cur = rlim_t(AddressSpace::mapped() + room);
        ok = setrlimit(RLIMIT_AS, &r) == 0;
    }
    ~AddressLimit() { setrlimit(RLIMIT_AS, &old); }
    bool ok = false;

private:
    rlimit old{};
};

bool writeList(const QString &path, const QStringList &graphs)
{
    QByteArray bytes;
    for (const QString &g : graphs)
        bytes += g.toLatin1() + '\n';
    return AnalysisKit::writeFile(path, bytes);
}

// What the session showed in its boxes: one warning that says `what`.
QString oneWarning(const DialogRecorder &dialogs, const char *what)
{
    const QList<DialogSeam::Request> all = dialogs.requests;
    if (all.size() != 1)
        return QString("%1 dialogs").arg(all.size());
    const DialogSeam::Request &r = all.first();
    if (r.kind != DialogSeam::Warning || r.title != QLatin1String("Warning") || !r.text.contains(QLatin1String(what)))
        return r.title + QStringLiteral(": ") + r.text;
    return QString();
}

// A later load is taken by both tables: the session goes on.
void loadsAgain(Session &s, const QString &list, int graphs, int vertexRows)
{
    const int had = s.graphs.getGraphs().size();
    const int rows = s.vertices.getAnalyst()->nbRows();
    captureStderr([&] { QVERIFY(s.load(list)); });
    QCoreApplication::processEvents();
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    QCOMPARE(s.graphs.getGraphs().size(), had + graphs);
    QCOMPARE(s.vertices.getAnalyst()->nbRows(), rows + vertexRows);
}
} // namespace

void TestLoadMemory::initTestCase()
{
    QVERIFY(dir.isValid());
    thirty = RandomGraphs::strings(30, 12, 5);
    thirtyList = dir.filePath(QStringLiteral("thirty.dqvn3"));
    smallList = dir.filePath(QStringLiteral("small.dqvn3"));
    QVERIFY(writeList(thirtyList, thirty));
    QVERIFY(writeList(smallList, RandomGraphs::strings(5, 7, 3)));
}

void TestLoadMemory::cleanup()
{
    MemoryBudget::setCap(-1);
    MemoryBudget::failAt(0);
    AnalystWidget::setBuildAtOnce(false);
}

void TestLoadMemory::refusedLoad_data()
{
    QTest::addColumn<double>("room");
    QTest::addColumn<bool>("loaded");
    // Room in graphs of the list of thirty: a load is refused as soon as the
    // graphs it keeps would take more than the memory available.
    QTest::newRow("twice the list") << 60.0 << true;
    QTest::newRow("just the list") << 30.0 << true;
    QTest::newRow("a byte short") << 30.0 - 1e-9 << false;
    QTest::newRow("half the list") << 15.0 << false;
    QTest::newRow("no room") << 0.0 << false;
}

void TestLoadMemory::refusedLoad()
{
    QFETCH(double, room);
    QFETCH(bool, loaded);
    Session s;
    loadsAgain(s, smallList, 5, 35);
    const QStringList before = s.state();
    const qint64 perGraph = MemoryBudget::graphCost(12, 3, 3);
    MemoryBudget::setCap(qint64(room * perGraph));
    DialogRecorder dialogs;
    QSignalSpy complete(&s.loader, &DataLoader::signal_load_complete);
    QSignalSpy failed(&s.loader, &DataLoader::signal_load_failed);
    captureStderr([&] { QVERIFY(s.load(thirtyList)); });
    QCoreApplication::processEvents();
    QCOMPARE(complete.size(), loaded ? 1 : 0);
    QCOMPARE(failed.size(), loaded ? 0 : 1);
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    if (loaded) {
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(s.graphs.getGraphs().size(), 35);
        QCOMPARE(s.vertices.getAnalyst()->nbRows(), 35 + 30 * 12);
        return;
    }
    QCOMPARE(oneWarning(dialogs, "Not enough memory to load"), QString());
    QCOMPARE(s.state(), before);
    MemoryBudget::setCap(-1);
    loadsAgain(s, thirtyList, 30, 30 * 12);
}

void TestLoadMemory::failedAllocation_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("threads");
    QTest::newRow("list: reading it") << true << "reading" << false;
    QTest::newRow("list: graph table") << true << "graph table" << false;
    QTest::newRow("list: vertex table") << true << "vertex table" << false;
    QTest::newRow("search: graph table") << false << "graph table" << false;
    QTest::newRow("search: vertex table") << false << "vertex table" << false;
    // The table takes its new rows after the stack has taken the graphs.
    QTest::newRow("list: graph table's rows") << true << "graph table's rows" << false;
    QTest::newRow("search: vertex table's rows") << false << "vertex table's rows" << false;
    // Both tables are rebuilt side by side: either may be the one that fails.
    QTest::newRow("list: on threads, early") << true << "graph table" << true;
    QTest::newRow("list: on threads, late") << true << "vertex table" << true;
    QTest::newRow("search: on threads") << false << "graph table" << true;
}

// An allocation fails while thirty graphs are added to a session of five, in
// the loader's thread or in either table's rebuild (the vertex table's comes
// after the graph table has taken them), or in the rebuilds on worker threads.
void TestLoadMemory::failedAllocation()
{
    QFETCH(bool, fromFile);
    QFETCH(QString, where);
    QFETCH(bool, threads);
    Session s;
    loadsAgain(s, smallList, 5, 35);
    const QStringList before = s.state();
    // A rebuild passes the checkpoint once per graph it computes (the thirty
    // added) and once as its table takes the rows, the read once per line.
    const QHash<QString, int> at{{"reading", 3},
                                 {"graph table", 2},
                                 {"graph table's rows", 30 + 1},
                                 {"vertex table", 30 + 1 + 1},
                                 {"vertex table's rows", 2 * (30 + 1)}};
    const int failAt = at.value(where);
    AnalystWidget::setBuildAtOnce(!threads);
    DialogRecorder dialogs;
    QSignalSpy complete(&s.loader, &DataLoader::signal_load_complete);
    if (fromFile) {
        const bool reading = where == "reading";
        MemoryBudget::failAt(reading ? failAt : 0);
        captureStderr([&] { QVERIFY(s.load(thirtyList)); });
        // The tables take the graphs when the loader's signal arrives.
        MemoryBudget::failAt(reading ? 0 : failAt);
        QCoreApplication::processEvents();
        QCOMPARE(complete.size(), reading ? 0 : 1);
    } else {
        s.loader.clear();
        for (const QString &g : qAsConst(thirty))
            s.loader.addGraph(g);
        MemoryBudget::failAt(failAt);
        s.graphs.slot_data_loaded();
        s.vertices.slot_data_loaded();
    }
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    AnalystWidget::setBuildAtOnce(false);
    QCOMPARE(oneWarning(dialogs, "Out of memory while"), QString());
    QCOMPARE(s.state(), before);
    loadsAgain(s, thirtyList, 30, 30 * 12);
}

// A rebuild of unchanged graphs done at once that runs out of memory leaves
// its table as it was and keeps the graphs; Update builds the table again.
void TestLoadMemory::failedUpdate()
{
    Session s;
    loadsAgain(s, thirtyList, 30, 30 * 12);
    const QStringList before = s.state();
    DialogRecorder dialogs;
    AnalystWidget::setBuildAtOnce(true);
    MemoryBudget::failAt(7);
    s.graphs.slot_update_table();
    QCOMPARE(oneWarning(dialogs, "Out of memory while rebuilding the graph table. It keeps the rows it had"), QString());
    QCOMPARE(s.state(), before);
    s.graphs.slot_update_table();
    QCOMPARE(s.state(), before);
}

void TestLoadMemory::updateUnderMemory_data()
{
    QTest::addColumn<QString>("memory");
    QTest::addColumn<bool>("moreColumns");
    QTest::addColumn<int>("graphRowsMeanwhile");
    QTest::addColumn<int>("vertexRowsMeanwhile");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("box");
    // %1 in a box: the table it names.
    // Each table keeps its rows while it is rebuilt when both fit, beside
    // what the other table's rebuild takes.
    QTest::newRow("room for both") << "plenty" << false << 30 << 360 << true << QString();
    QTest::newRow("a byte short") << "short" << false << 0 << 0 << true << QString();
    QTest::newRow("room for neither") << "none" << false << 0 << 0 << true << QString();
    // What the load could build, Update builds: the rows given up make the room.
    QTest::newRow("no room, more columns") << "none" << true << 30 << 360 << true
                                           << "Not enough memory to rebuild the %1 table: its rows would take about";
    QTest::newRow("runs out, rows kept") << "fails" << false << 30 << 360 << true
                                         << "Out of memory while rebuilding the %1 table. It keeps the rows it had";
    QTest::newRow("runs out, rows given up") << "none, fails" << false << 0 << 0 << false
                                             << "Out of memory while rebuilding the %1 table: it is left without rows";
}

// Update of both tables of thirty graphs (on worker threads) with as much
// memory as the row; the tables end as they were, rebuilt or kept, except
// when memory runs out after a table gave up its rows to make room.
void TestLoadMemory::updateUnderMemory()
{
    QFETCH(QString, memory);
    QFETCH(bool, moreColumns);
    QFETCH(int, graphRowsMeanwhile);
    QFETCH(int, vertexRowsMeanwhile);
    QFETCH(bool, kept);
    QFETCH(QString, box);
    Session s;
    loadsAgain(s, thirtyList, 30, 30 * 12);
    if (moreColumns) {
        Graph scratch(QStringLiteral("scratch"), false);
        std::unique_ptr<Problem> wider(
            AnalysisKit::reportProblem(&scratch, {"ORDER", "SIZE", "DEGMAX", "DEGMIN", "TRIANGLES", "ENERGY"}, false));
        QVERIFY(s.problem->openString(wider->saveString()));
    }
    const QStringList before = s.state();
    const qint64 graphRows = MemoryBudget::rowsCost(30, 3);
    const qint64 vertexRows = MemoryBudget::rowsCost(30 * 12, 3);
    MemoryBudget::setCap(memory == "plenty" ? graphRows + vertexRows : memory == "short" ? graphRows + vertexRows - 1
                         : memory.startsWith("none")                 ? 0
                                                                     : -1);
    if (memory.endsWith("fails"))
        MemoryBudget::failAt(5);
    AnalystWidget::setBuildAtOnce(false);
    DialogRecorder dialogs;
    s.graphs.slot_update_table();
    s.vertices.slot_update_table();
    QCOMPARE(s.graphs.getAnalyst()->nbRows(), graphRowsMeanwhile);
    QCOMPARE(s.vertices.getAnalyst()->nbRows(), vertexRowsMeanwhile);
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    MemoryBudget::failAt(0);
    MemoryBudget::setCap(-1);
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    if (box.isEmpty()) {
        QCOMPARE(dialogs.requests.size(), 0);
    } else {
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(dialogs.requests.size(), boxes.size());
        // Each box names its table, and no table has two.
        QStringList named;
        for (const DialogSeam::Request &b : boxes) {
            const QString table = b.text.startsWith(box.arg("graph")) ? "graph"
                                  : b.text.startsWith(box.arg("vertex")) ? "vertex" : QString();
            QVERIFY2(!table.isEmpty() && !named.contains(table), qPrintable(b.text));
            named << table;
        }
    }
    if (kept) {
        QCOMPARE(s.state(), before);
    } else {
        QCOMPARE(s.graphs.getGraphs().size(), 30);
        QCOMPARE(s.graphs.getAnalyst()->nbRows() + s.vertices.getAnalyst()->nbRows() < 30 + 360, true);
    }
    // Update builds them again.
    s.graphs.slot_update_table();
    s.vertices.slot_update_table();
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    if (!moreColumns)
        QCOMPARE(s.state(), before);
    QCOMPARE(s.vertices.getAnalyst()->nbRows(), 30 * 12);
}

void TestLoadMemory::addressSpaceLimit_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("a list loaded") << true;
    QTest::newRow("the graphs of a search") << false;
}

// With the address space nearly full, 20,000 graphs of order 32 (about 100 MB
// in the tables) are added to a session of five graphs. The room left is
// enough for the threads of the load and of the rebuilds, each of which needs
// its stack and the 16 MB a thread start keeps for the window.
void TestLoadMemory::addressSpaceLimit()
{
#ifdef QVN_ASAN
    QSKIP("AddressSanitizer allocates in address space it reserved at start, so the limit fails no allocation; "
          "the injected failures cover this build");
#endif
    QFETCH(bool, fromFile);
    if (big.isEmpty()) {
        big = RandomGraphs::strings(20000, 32, 7);
        bigList = dir.filePath(QStringLiteral("big.dqvn3"));
        QVERIFY(writeList(bigList, big));
    }
    Session s;
    captureStderr([&] { QVERIFY(s.load(smallList)); });
    QCoreApplication::processEvents();
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    QCOMPARE(s.graphs.getGraphs().size(), 5);
    const QStringList before = s.state();
    if (!fromFile) {
        s.loader.clear();
        for (const QString &g : qAsConst(big))
            s.loader.addGraph(g);
    }
    DialogRecorder dialogs;
    QSignalSpy complete(&s.loader, &DataLoader::signal_load_complete);
    {
        AddressLimit limit(48 << 20);
        QVERIFY(limit.ok);
        if (fromFile) {
            captureStderr([&] { QVERIFY(s.load(bigList)); });
            QCoreApplication::processEvents();
        } else {
            s.graphs.slot_data_loaded();
            s.vertices.slot_data_loaded();
        }
        // So many graphs are computed on worker threads: they end within the limit.
        QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    }
    QCOMPARE(s.state(), before);
    QCOMPARE(complete.size(), 0);
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    QVERIFY2(boxes.first().text.contains(fromFile ? "Not enough memory" : "Out of memory"), qPrintable(boxes.first().text));

    // The session goes on.
    captureStderr([&] { QVERIFY(s.load(smallList)); });
    QCoreApplication::processEvents();
    QVERIFY(AnalysisKit::finishBuilds({&s.graphs, &s.vertices}));
    QCOMPARE(s.graphs.getGraphs().size(), 10);
    QCOMPARE(s.vertices.getAnalyst()->nbRows(), 70);
}

QTEST_MAIN(TestLoadMemory)
#include "tst_loadmemory.moc"
