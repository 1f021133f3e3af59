/*
 * Checks nine graph invariants against hand-worked results, mostly from data tables. A row names
 * an item by keyword, make() builds it, and ItemKit::computeOn() runs it on a graph and returns an
 * outcome with error flag, shape and values. The remaining slots run one item on several graphs in
 * turn, so they also see what an earlier computation left in it. Qt Test pairs a slot with its
 * table by name, so a slot and its _data function must be renamed together.
 */
#include "elementaryitems.h"
#include "itemkit.h"

#include "invariants/invcdomination.h"
#include "invariants/invdomination.h"
#include "invariants/inveinmatching.h"
#include "invariants/invincdomination.h"
#include "invariants/invindomination.h"
#include "invariants/invintdomination.h"
#include "invariants/invmatching.h"
#include "invariants/invnconn.h"
#include "invariants/invtdomination.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"

#include <QCheckBox>
#include <QtTest>

// The domination, connected domination, vertex connectivity and matching
// items: construction, values and reported sets on small graphs, failures,
// what a computation leaves of the one before, and the complement option.
class TestDominationItems : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void values_data();
    void values();
    void disconnectedGraphHasNoConnectedDominatingSet();
    void nothingLeftFromThePreviousGraph();
    void complement_data();
    void complement();
};

namespace {

// Ownership passes to the caller on each path. The factory returns a raw pointer, which is wrapped
// at once, and construction() checks the result for null before using it.
std::unique_ptr<Calculus> make(const QString &keyword, bool withDisplay = false)
{
    // The total-domination items are classes that the factory does not make.
    if (keyword == QLatin1String("TDOMINATION"))
        return std::unique_ptr<Calculus>(new invTDOMINATION(withDisplay));
    if (keyword == QLatin1String("INTDOMINATION"))
        return std::unique_ptr<Calculus>(new invINTDOMINATION(withDisplay));
    return std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(keyword, withDisplay));
}

// A macro and not a constant, because the rows below rely on the compiler joining adjacent string
// literals.
#define QVN_CDOMINATION_CONDITION "such that $\\forall v \\in V$ either $v\\in S$, or $(v,w)\\in E$ and $w \\in S$."

} // namespace

void TestDominationItems::construction_data()
{
    // The values streamed in add() must follow these columns in order and type, and construction()
    // fetches them by the same names.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("plain");
    // The keyword serves as row name too, so a failure report names the item.
    const auto add = [](const char *k, const char *labels, const char *latex, const char *plain) {
        QTest::newRow(k) << QString(k) << QString(labels) << QString(latex) << QString(plain);
    };
    add("DOMINATION", "1 1",
        "Cardinality of the minimum dominating set $S$ such that $\\forall v \\in V$ either $v\\in S$, or $(v,w)\\in E$ "
        "and $w \\in S$.",
        "Cardinality of the minimum dominating set S such that for all vertex v, either v is in S, or v is adjacent to "
        "a vertex in S.");
    add("INDOMINATION", "n 1", "Vertices in a minimum domination set. To be used for display purpose.",
        "Vertices in a minimum domination set. To be used for display purpose.");
    add("TDOMINATION", "1 1",
        "Cardinality of the minimum total dominating set $S$ such that $\\forall v \\in V$ $(v,w)\\in E$ and $w \\in S$.",
        "Cardinality of the minimum total dominating set S such that for all vertex v, v is adjacent to a vertex in S.");
    add("INTDOMINATION", "n 1", "Vertices in a minimum total domination set. To be used for display purpose.",
        "Vertices in a minimum total domination set. To be used for display purpose.");
    add("CDOMINATION", "1 1", "Cardinality of the minimum connected dominating set $S$ " QVN_CDOMINATION_CONDITION,
        "Cardinality of the minimum connected dominating set S such that for all vertex v, either v is in S, or v is "
        "adjacent to a vertex in S.");
    add("INCDOMINATION", "n 1", "Minimum connected dominating set $S$ " QVN_CDOMINATION_CONDITION,
        "Minimum connected dominating set S such that for all vertex v, either v is in S, or v is adjacent to a vertex "
        "in S.");
    // The text holds no math markup, so one string serves for both the LaTeX and the plain column.
    const char *nconn = "Node connectivity index, the minimum number of vertices that must be removed from the graph "
                        "to disconnect it.";
    add("NCONN", "1 1", nconn, nconn);
    const char *matching = "Matching number, the cardinality of the largest set of pairwise disjoint edges.";
    add("MATCHING", "1 1", matching, matching);
    add("EINMATCHING", "n n", "Edges in a maximum matching.", "Edges in a maximum matching.");
}

void TestDominationItems::construction()
{
    QFETCH(QString, keyword);
    QFETCH(QString, labels);
    QFETCH(QString, latex);
    QFETCH(QString, plain);

    auto bare = make(keyword, false);
    QVERIFY(bare);
    QCOMPARE(bare->getName(), keyword);
    // Row and column labels are joined by a space to match the table, so a vertex vector gives "n
    // 1" and a matrix "n n".
    QCOMPARE(bare->getSRows() + " " + bare->getSCols(), labels);
    QVERIFY(!bare->getCalculusDisplay());
    QCOMPARE(bare->latexDocumentation(), latex);
    QCOMPARE(bare->textDocumentation(), keyword + " : " + plain + "\n");

    // Every item takes the scalar report profile, vectors and the matrix included.
    auto item = make(keyword, true);
    QCOMPARE(item->toolTip(), keyword);
    CalculusDisplay *d = item->getCalculusDisplay();
    // QVERIFY leaves the slot on failure, so the dereferences below never see a null display.
    QVERIFY(d);
    QCOMPARE(d->getDescription(), plain);
    QCOMPARE(d->nameLabelText(), keyword);
    QVERIFY(d->invertBox()->isEnabled());
    QVERIFY(d->reportBox()->isEnabled());
    // The graph box is expected to be ticked yet disabled, so its two states are checked
    // separately.
    QVERIFY(!d->graphBox()->isEnabled());
    QVERIFY(d->graphBox()->isChecked());
    QVERIFY(!d->nodeBox()->isChecked());
}

void TestDominationItems::values_data()
{
    using ElementaryItems::addRows;
    // values() fetches the columns keyword, graph and expected, so this call has to come before
    // the first row.
    ElementaryItems::addColumns();
    // Graphs are written as the order, a colon and the edges: this one is a path on four vertices.
    // In expected values a semicolon ends a matrix row and a space separates columns.
    const char *p4 = "4:0-1,1-2,2-3";
    const char *p5 = "5:0-1,1-2,2-3,3-4";
    const char *c5 = "5:0-1,1-2,2-3,3-4,0-4";
    const char *star = "5:3-0,3-1,3-2,3-4";
    // With no vertices there are no entries to list, so these rows give only a shape: a vertex
    // vector keeps its single column (0x1), the matrix has neither rows nor columns (0x0).
    addRows("0:", false,
            {{"DOMINATION", "0"}, {"INDOMINATION", "0x1"}, {"TDOMINATION", "0"}, {"INTDOMINATION", "0x1"},
             {"CDOMINATION", "0"}, {"INCDOMINATION", "0x1"}, {"NCONN", "0"}, {"MATCHING", "0"}, {"EINMATCHING", "0x0"}});
    // One vertex has no totally dominating set: the order, and no vertex marked.
    addRows("1:", false,
            {{"DOMINATION", "1"}, {"INDOMINATION", "1"}, {"TDOMINATION", "1"}, {"INTDOMINATION", "0"},
             {"CDOMINATION", "1"}, {"INCDOMINATION", "1"}, {"NCONN", "0"}, {"MATCHING", "0"}, {"EINMATCHING", "0"}});
    // One end dominates the edge, but total domination needs both, since a vertex is not its own
    // neighbour.
    addRows("2:0-1", false,
            {{"DOMINATION", "1"}, {"INDOMINATION", "1;0"}, {"TDOMINATION", "2"}, {"INTDOMINATION", "1;1"},
             {"CDOMINATION", "1"}, {"INCDOMINATION", "1;0"}, {"NCONN", "1"}, {"MATCHING", "1"},
             {"EINMATCHING", "0 0;1 0"}});
    addRows("2:", false, {{"NCONN", "0"}, {"CDOMINATION", "error"}, {"EINMATCHING", "0 0;0 0"}});
    // Isolated vertices must all belong to a dominating set, hence 4. None has a neighbour, so
    // total domination is impossible and the order comes back with an all-zero vector.
    addRows("4:", false,
            {{"DOMINATION", "4"}, {"INDOMINATION", "1;1;1;1"}, {"TDOMINATION", "4"}, {"INTDOMINATION", "0;0;0;0"},
             {"INCDOMINATION", "error"}, {"MATCHING", "0"}});
    addRows("K5", false,
            {{"DOMINATION", "1"}, {"INDOMINATION", "1;0;0;0;0"}, {"TDOMINATION", "2"}, {"INTDOMINATION", "1;1;0;0;0"},
             {"CDOMINATION", "1"}, {"INCDOMINATION", "1;0;0;0;0"}, {"NCONN", "4"}, {"MATCHING", "2"}});
    // Sets {0,2}, {0,3}, {1,2} and {1,3} all dominate this path. The row accepts only {0,2}, so it
    // also fixes which minimum set is reported, and a different search order would fail here.
    addRows(p4, false,
            {{"DOMINATION", "2"}, {"INDOMINATION", "1;0;1;0"}, {"TDOMINATION", "2"}, {"INTDOMINATION", "0;1;1;0"},
             {"CDOMINATION", "2"}, {"INCDOMINATION", "0;1;1;0"}, {"NCONN", "1"}, {"MATCHING", "2"},
             {"EINMATCHING", "0 0 0 0;1 0 0 0;0 0 0 0;0 0 1 0"}});
    addRows(p5, false,
            {{"DOMINATION", "2"}, {"INDOMINATION", "1;0;0;1;0"}, {"TDOMINATION", "3"}, {"INTDOMINATION", "0;1;1;1;0"},
             {"CDOMINATION", "3"}, {"INCDOMINATION", "0;1;1;1;0"}});
    // An odd cycle leaves one vertex unmatched: edges 1-0 and 3-2 are marked and vertex 4 stays
    // free.
    addRows(c5, false,
            {{"DOMINATION", "2"}, {"INDOMINATION", "1;0;1;0;0"}, {"TDOMINATION", "3"}, {"INTDOMINATION", "1;1;1;0;0"},
             {"CDOMINATION", "3"}, {"INCDOMINATION", "1;1;1;0;0"}, {"NCONN", "2"}, {"MATCHING", "2"},
             {"EINMATCHING", "0 0 0 0 0;1 0 0 0 0;0 0 0 0 0;0 0 1 0 0;0 0 0 0 0"}});
    // The centre is vertex 3 and not 0, so an item that merely marks the first vertex fails.
    addRows(star, false,
            {{"DOMINATION", "1"}, {"INDOMINATION", "0;0;0;1;0"}, {"TDOMINATION", "2"}, {"INTDOMINATION", "1;0;0;1;0"},
             {"CDOMINATION", "1"}, {"INCDOMINATION", "0;0;0;1;0"}, {"NCONN", "1"}, {"MATCHING", "1"}});
    addRows("4:0-1,1-2", false,
            {{"DOMINATION", "2"}, {"INDOMINATION", "0;1;0;1"}, {"TDOMINATION", "4"}, {"INTDOMINATION", "0;0;0;0"},
             {"CDOMINATION", "error"}, {"NCONN", "0"}});
    // Here 4 is a true total domination number, with all vertices marked. The row above has the
    // same 4 for a graph without such a set, so only the vector tells the two cases apart.
    addRows("4:0-1,2-3", false,
            {{"DOMINATION", "2"}, {"INDOMINATION", "1;0;1;0"}, {"TDOMINATION", "4"}, {"INTDOMINATION", "1;1;1;1"},
             {"INCDOMINATION", "error"}, {"NCONN", "0"}, {"MATCHING", "2"},
             {"EINMATCHING", "0 0 0 0;1 0 0 0;0 0 0 0;0 0 1 0"}});
    addRows("K1,4", false, {{"NCONN", "1"}});
    addRows("K2,3", false, {{"NCONN", "2"}});
    addRows("K3,3", false, {{"NCONN", "3"}});
    addRows("K32", false, {{"NCONN", "31"}, {"MATCHING", "16"}, {"DOMINATION", "1"}, {"CDOMINATION", "1"}});
    // On a path a vertex dominates at most three vertices, so 32 need 11. A connected dominating
    // set can drop only the two ends, which leaves 30.
    addRows("P32", false, {{"NCONN", "1"}, {"MATCHING", "16"}, {"DOMINATION", "11"}, {"CDOMINATION", "30"},
                           {"TDOMINATION", "16"}});
    addRows("C32", false, {{"NCONN", "2"}, {"DOMINATION", "11"}, {"CDOMINATION", "30"}, {"TDOMINATION", "16"}});
    // Each of the ten vertices has three neighbours. A vertex covers four vertices counting
    // itself, so domination needs at least 3, and three without itself, so total domination needs
    // at least 4.
    addRows("Petersen", false, {{"NCONN", "3"}, {"MATCHING", "5"}, {"DOMINATION", "3"}, {"TDOMINATION", "4"},
                                {"CDOMINATION", "4"}});
    // Matchings, marked at [larger end][smaller end].
    addRows("3:0-1,1-2", false, {{"MATCHING", "1"}, {"EINMATCHING", "0 0 0;1 0 0;0 0 0"}});
    addRows("K3", false, {{"MATCHING", "1"}, {"EINMATCHING", "0 0 0;1 0 0;0 0 0"}});
    addRows("4:0-1,0-2,0-3", false, {{"MATCHING", "1"}, {"EINMATCHING", "0 0 0 0;1 0 0 0;0 0 0 0;0 0 0 0"}});
    addRows("K4", false, {{"MATCHING", "2"}, {"EINMATCHING", "0 0 0 0;1 0 0 0;0 0 0 0;0 0 1 0"}});
    addRows("6:0-1,1-2,2-3,3-4,4-5", false,
            {{"MATCHING", "3"}, {"EINMATCHING", "0 0 0 0 0 0;1 0 0 0 0 0;0 0 0 0 0 0;0 0 1 0 0 0;0 0 0 0 0 0;0 0 0 0 1 0"}});
    // The first pair of disjoint edges, (1,0) and (3,2), gives way to three edges.
    addRows("6:1-0,2-1,3-2,4-0,5-3", false,
            {{"MATCHING", "3"}, {"EINMATCHING", "0 0 0 0 0 0;0 0 0 0 0 0;0 1 0 0 0 0;0 0 0 0 0 0;1 0 0 0 0 0;0 0 0 1 0 0"}});
}

void TestDominationItems::values()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(QString, expected);
    Graph g(QStringLiteral("test"), false);
    QVERIFY2(ElementaryItems::setGraph(g, graph), qPrintable(graph));
    auto item = make(keyword);
    const ItemKit::Outcome got = ItemKit::computeOn(*item, g);
    const ElementaryItems::Expected want = ElementaryItems::parseExpected(expected);
    QCOMPARE(got.error, want.error);
    QCOMPARE(got.rows, want.rows);
    QCOMPARE(got.cols, want.cols);
    // An expected error or an empty shape carries no entries. The result is then compared with
    // itself, and the checks above decide the row.
    const QString difference = ItemKit::compare(got.value, want.m.isEmpty() ? got.value : want.m);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestDominationItems::disconnectedGraphHasNoConnectedDominatingSet()
{
    for (const char *keyword : {"CDOMINATION", "INCDOMINATION"}) {
        auto item = make(keyword);
        // The marker text is passed on to checkErrorState() below, so both calls must use the same
        // string.
        item->saveTooltip(QStringLiteral("before"));
        const ItemKit::Outcome got = ItemKit::computeOn(*item, QStringLiteral("2K2"));
        // Having no solution counts as a computation that ran and ended in error, not as one that
        // did not run.
        QVERIFY(got.computed);
        const QString problem = ItemKit::checkErrorState(*item, QStringLiteral("before"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // A connected graph afterwards gives a value and the size labels again.
        const ItemKit::Outcome after = ItemKit::computeOn(*item, QStringLiteral("P4"));
        QVERIFY(!after.error);
        QCOMPARE(after.rows, keyword[0] == 'I' ? 4 : 1);
        QCOMPARE(after.sRows, QString(keyword[0] == 'I' ? "n" : "1"));
        QCOMPARE(after.sCols, QStringLiteral("1"));
    }
}

void TestDominationItems::nothingLeftFromThePreviousGraph()
{
    Graph g(QStringLiteral("test"), false);
    // All runs reload the same graph object and reuse the caller's item, because a new item would
    // have nothing left over to find.
    const auto run = [&g](Calculus &item, const char *graph) {
        ElementaryItems::setGraph(g, graph);
        return ItemKit::computeOn(item, g).value;
    };
    // Matched positions of the first graph that are not edges of the second are cleared.
    auto matching = make(QStringLiteral("EINMATCHING"));
    // This result is dropped on purpose: the run only fills positions [1][0] and [3][2], which
    // must be zero after the next graph.
    run(*matching, "4:0-1,2-3");
    QCOMPARE(run(*matching, "4:0-2,1-3"), ItemKit::Matrix({{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}));
    QCOMPARE(run(*matching, "4:"), ItemKit::Matrix(4, QVector<double>(4, 0.0)));

    auto dominating = make(QStringLiteral("INDOMINATION"));
    // The star needs only its centre. Without edges all four vertices must then be marked, so a
    // kept result shows.
    run(*dominating, "4:0-1,0-2,0-3");
    QCOMPARE(run(*dominating, "4:"), ItemKit::column({1, 1, 1, 1}));

    auto total = make(QStringLiteral("INTDOMINATION"));
    // Two separate edges mark all four vertices. In the next graph vertex 3 is isolated, no total
    // dominating set exists, and each mark has to go.
    run(*total, "4:0-1,2-3");
    QCOMPARE(run(*total, "4:0-1,1-2"), ItemKit::column({0, 0, 0, 0}));

    auto connected = make(QStringLiteral("INCDOMINATION"));
    // Going from order 5 to order 1 checks that the column shrinks as well as that its value is
    // renewed.
    run(*connected, "5:0-1,1-2,2-3,3-4");
    QCOMPARE(run(*connected, "1:"), ItemKit::column({1}));
}

void TestDominationItems::complement_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    // Nine keywords on three graphs give 27 rows. The complement of K1,3 is a triangle plus an
    // isolated vertex, so the connected domination items meet a disconnected graph there.
    for (const char *k : {"DOMINATION", "INDOMINATION", "TDOMINATION", "INTDOMINATION", "CDOMINATION", "INCDOMINATION",
                          "NCONN", "MATCHING", "EINMATCHING"})
        for (const char *graph : {"C6", "Petersen", "K1,3"})
            QTest::addRow("%s %s", k, graph) << QString(k) << QString(graph);
}

void TestDominationItems::complement()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    // The helper receives a function that makes items, and release() hands each one over as a raw
    // pointer that the unique_ptr no longer deletes.
    const QString problem = ItemKit::checkComplement([keyword] { return make(keyword).release(); }, graph);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Items built with a display hold check boxes, and Qt widgets need an application object with GUI
// support.
QTEST_MAIN(TestDominationItems)
#include "tst_dominationitems.moc"
