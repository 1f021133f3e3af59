/*
 * Puts nine Calculus items, chosen by keyword, through table-driven checks of construction,
 * values, complement handling and failure. Each _data slot fills a table, and the slot with the
 * same base name then runs once per row. Expected results are written out as strings for graphs
 * small enough to work by hand, and the shared ElementaryItems helpers do the comparing. The
 * failure slot checks for itself, computing twice on one item so that a failing run follows a
 * successful one.
 */
#include "itemconstruction.h"

#include "itemkit.h"

#include <QtTest>

// Shortest-path betweenness, vertex centralities, normalized betweenness and
// cut centralities on small graphs, orders 0 and 1 and disconnected graphs;
// what their constructors set up and their complement option.
class TestCentralityInvariants : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void values_data();
    void values();
    void complementOption_data();
    void complementOption();
    void failureKeepsLabels_data();
    void failureKeepsLabels();
};

// complementOption_data and failureKeepsLabels_data both loop over this list. The construction and
// value tables spell out their own keywords, so a new item has to be entered there as well.
static const char *const keywords[] = {"BETWEENNESS",  "DBETW",        "DBETW2",        "CENTRALITY",   "DCENTRALITY",
                                       "DCENTRALITY2", "NBETWEENNESS", "CUTCENTRALITY", "IINDEX"};

void TestCentralityInvariants::construction_data()
{
    using ElementaryItems::addConstructionRows;
    // Qt Test needs the columns before the first row, and checkConstructionRow fetches them by
    // name.
    ElementaryItems::addConstructionColumns();
    // "matrix" expects the report box disabled, the graph, node and vector boxes enabled, and
    // graph checked.
    addConstructionRows("matrix", "n n", {"BETWEENNESS", "DBETW", "DBETW2", "NBETWEENNESS"});
    // "vertex" expects the opposite: report box enabled, the other three locked, and node checked
    // in place of graph.
    addConstructionRows("vertex", "n 1", {"CENTRALITY", "DCENTRALITY", "DCENTRALITY2", "CUTCENTRALITY", "IINDEX"});
}

void TestCentralityInvariants::construction()
{
    // A failed QCOMPARE returns only from the helper that holds it, so code added after this call
    // would still run on a failed row.
    ElementaryItems::checkConstructionRow();
}

void TestCentralityInvariants::values_data()
{
    using ElementaryItems::addRows;
    // Each block below gives a graph, whether to complement it, and pairs of keyword and expected
    // text. In that text spaces part the columns and semicolons the rows; a leading "error" means
    // the computation has to fail.
    ElementaryItems::addColumns();
    // With no entries to list, the shape stands in for them: the vertex items keep their single
    // column even at zero rows.
    addRows("0:", false,
            {{"BETWEENNESS", "0x0"}, {"DBETW", "0x0"}, {"DBETW2", "0x0"}, {"CENTRALITY", "0x1"},
             {"DCENTRALITY", "0x1"}, {"DCENTRALITY2", "0x1"}, {"NBETWEENNESS", "0x0"}, {"CUTCENTRALITY", "0x1"},
             {"IINDEX", "0x1"}});
    // One vertex: a normalized betweenness of 0 rather than 0 / 0.
    addRows("1:", false,
            {{"BETWEENNESS", "0"}, {"DBETW", "0"}, {"DBETW2", "0"}, {"CENTRALITY", "0"}, {"DCENTRALITY", "0"},
             {"DCENTRALITY2", "0"}, {"NBETWEENNESS", "0"}, {"CUTCENTRALITY", "0"}, {"IINDEX", "0"}});
    // Disconnected: the path items empty, the others keep n x n zeros.
    addRows("2:", false,
            {{"BETWEENNESS", "error"}, {"DBETW", "error"}, {"DBETW2", "error"}, {"CENTRALITY", "error"},
             {"DCENTRALITY", "error"}, {"DCENTRALITY2", "error"}, {"NBETWEENNESS", "error 0 0;0 0"},
             {"CUTCENTRALITY", "error 0 0;0 0"}, {"IINDEX", "error 0 0;0 0"}});
    // A triangle plus the isolated vertex 3: one unreachable vertex fails the whole item, and no
    // partial values for the triangle are expected.
    addRows("4:0-1,1-2,0-2", false,
            {{"BETWEENNESS", "error"}, {"CENTRALITY", "error"}, {"NBETWEENNESS", "error 0 0 0 0;0 0 0 0;0 0 0 0;0 0 0 0"},
             {"IINDEX", "error 0 0 0 0;0 0 0 0;0 0 0 0;0 0 0 0"}});
    // The only pair is at distance 1, so dividing by the distance or its square changes nothing
    // and the three edge items agree.
    addRows("K2", false,
            {{"BETWEENNESS", "0 1;1 0"}, {"DBETW", "0 1;1 0"}, {"DBETW2", "0 1;1 0"}, {"CENTRALITY", "1;1"},
             {"DCENTRALITY", "1;1"}, {"DCENTRALITY2", "1;1"}, {"NBETWEENNESS", "0 1;1 0"},
             {"CUTCENTRALITY", "0.5;0.5"}, {"IINDEX", "0;0"}});
    // Edge 0-1 carries the pairs (0,1) and (0,2), at distances 1 and 2: 1 + 1 = 2, 1 + 1/2 = 1.5
    // and 1 + 1/4 = 1.25 for the three weights. Normalized, the 2 is divided by the root of the
    // CENTRALITY values at both ends: 2 / sqrt(2 * 4) = 0.7071.
    addRows("P3", false,
            {{"BETWEENNESS", "0 2 0;2 0 2;0 2 0"}, {"DBETW", "0 1.5 0;1.5 0 1.5;0 1.5 0"},
             {"DBETW2", "0 1.25 0;1.25 0 1.25;0 1.25 0"}, {"CENTRALITY", "2;4;2"}, {"DCENTRALITY", "1.5;3;1.5"},
             {"DCENTRALITY2", "1.25;2.5;1.25"},
             {"NBETWEENNESS", "0 0.7071067812 0;0.7071067812 0 0.7071067812;0 0.7071067812 0"},
             {"CUTCENTRALITY", "0.6666666667;1.333333333;0.6666666667"}, {"IINDEX", "0;0.5;0"}});
    // The middle edge serves four pairs, at distances 1, 2, 2 and 3: DBETW is 1 + 1/2 + 1/2 + 1/3
    // = 2.3333 and DBETW2 is 1 + 1/4 + 1/4 + 1/9 = 1.6111. Row sums of BETWEENNESS are 3 and 7,
    // which gives 3 / sqrt(21) = 0.6547 and 4 / 7 = 0.5714.
    addRows("P4", false,
            {{"BETWEENNESS", "0 3 0 0;3 0 4 0;0 4 0 3;0 0 3 0"},
             {"DBETW", "0 1.833333333 0 0;1.833333333 0 2.333333333 0;0 2.333333333 0 1.833333333;0 0 1.833333333 0"},
             {"DBETW2", "0 1.361111111 0 0;1.361111111 0 1.611111111 0;0 1.611111111 0 1.361111111;0 0 1.361111111 0"},
             {"NBETWEENNESS",
              "0 0.6546536707 0 0;0.6546536707 0 0.5714285714 0;0 0.5714285714 0 0.6546536707;0 0 0.6546536707 0"},
             {"CUTCENTRALITY", "0.75;1.75;1.75;0.75"}, {"IINDEX", "0;1;1;0"}});
    // Opposite vertices have two shortest paths, each taking half: an edge gets 1 + 1/2 + 1/2 = 2,
    // and with the distance weight 1 + 1/4 + 1/4 = 1.5. CUTCENTRALITY is no longer CENTRALITY / n,
    // as it is on P3, since 4 / 4 is not 1.7778.
    addRows("4:0-1,1-2,2-3,0-3", false,
            {{"BETWEENNESS", "0 2 0 2;2 0 2 0;0 2 0 2;2 0 2 0"}, {"DBETW", "0 1.5 0 1.5;1.5 0 1.5 0;0 1.5 0 1.5;1.5 0 1.5 0"},
             {"DBETW2", "0 1.25 0 1.25;1.25 0 1.25 0;0 1.25 0 1.25;1.25 0 1.25 0"}, {"CENTRALITY", "4;4;4;4"},
             {"DCENTRALITY", "3;3;3;3"}, {"DCENTRALITY2", "2.5;2.5;2.5;2.5"},
             {"NBETWEENNESS", "0 0.5 0 0.5;0.5 0 0.5 0;0 0.5 0 0.5;0.5 0 0.5 0"},
             {"CUTCENTRALITY", "1.777777778;1.777777778;1.777777778;1.777777778"},
             {"IINDEX", "0.3333333333;0.3333333333;0.3333333333;0.3333333333"}});
    // The chord splits the traffic between 0 and 2 over two paths.
    addRows("4:0-1,1-2,2-3,0-3,1-3", false,
            {{"NBETWEENNESS", "0 0.4330127019 0 0.4330127019;0.4330127019 0 0.4330127019 0.25;"
                              "0 0.4330127019 0 0.4330127019;0.4330127019 0.25 0.4330127019 0"}});
    // A star with centre 0 and leaves 1, 2, 3.
    addRows("4:0-1,0-2,0-3", false,
            {{"BETWEENNESS", "0 3 3 3;3 0 0 0;3 0 0 0;3 0 0 0"}, {"DBETW", "0 2 2 2;2 0 0 0;2 0 0 0;2 0 0 0"},
             {"DBETW2", "0 1.5 1.5 1.5;1.5 0 0 0;1.5 0 0 0;1.5 0 0 0"}, {"CENTRALITY", "9;3;3;3"},
             {"DCENTRALITY", "6;2;2;2"}, {"DCENTRALITY2", "4.5;1.5;1.5;1.5"},
             {"NBETWEENNESS", "0 0.5773502692 0.5773502692 0.5773502692;0.5773502692 0 0 0;"
                              "0.5773502692 0 0 0;0.5773502692 0 0 0"},
             {"CUTCENTRALITY", "2.25;0.75;0.75;0.75"}, {"IINDEX", "1.5;0;0;0"}});
    addRows("K3", false,
            {{"CUTCENTRALITY", "0.6666666667;0.6666666667;0.6666666667"},
             {"IINDEX", "0.3333333333;0.3333333333;0.3333333333"}, {"CENTRALITY", "2;2;2"}});
    // Each pair uses its own edge alone, hence 1 per edge, 3 per vertex, and 1 / sqrt(3 * 3)
    // normalized.
    addRows("K4", false,
            {{"BETWEENNESS", "0 1 1 1;1 0 1 1;1 1 0 1;1 1 1 0"}, {"DBETW2", "0 1 1 1;1 0 1 1;1 1 0 1;1 1 1 0"},
             {"CENTRALITY", "3;3;3;3"}, {"DCENTRALITY", "3;3;3;3"},
             {"NBETWEENNESS", "0 0.3333333333 0.3333333333 0.3333333333;0.3333333333 0 0.3333333333 0.3333333333;"
                              "0.3333333333 0.3333333333 0 0.3333333333;0.3333333333 0.3333333333 0.3333333333 0"},
             {"CUTCENTRALITY", "0.75;0.75;0.75;0.75"}, {"IINDEX", "0.75;0.75;0.75;0.75"}});
    addRows("C5", false,
            {{"CUTCENTRALITY", "1.333333333;1.333333333;1.333333333;1.333333333;1.333333333"},
             {"IINDEX", "1.333333333;1.333333333;1.333333333;1.333333333;1.333333333"}});
    // Complements: P3 gives an edge and an isolated vertex; three isolated vertices give K3.
    addRows("P3", true,
            {{"BETWEENNESS", "error"}, {"CENTRALITY", "error"}, {"CUTCENTRALITY", "error 0 0 0;0 0 0;0 0 0"}});
    // These have to equal the plain K3 rows above, reached here through the complement.
    addRows("3:", true, {{"CENTRALITY", "2;2;2"}, {"IINDEX", "0.3333333333;0.3333333333;0.3333333333"}});
}

void TestCentralityInvariants::values()
{
    ElementaryItems::checkRow();
}

void TestCentralityInvariants::complementOption_data()
{
    // The complements of P5 and Petersen are connected, while that of K1,3 is a triangle with an
    // isolated vertex, so a disconnected complement is covered too.
    ElementaryItems::addComplementRows(keywords, {"P5", "Petersen", "K1,3"});
}

void TestCentralityInvariants::complementOption()
{
    ElementaryItems::checkComplementRow();
}

void TestCentralityInvariants::failureKeepsLabels_data()
{
    QTest::addColumn<QString>("keyword");
    for (const char *k : keywords)
        QTest::newRow(k) << QString(k);
}

// A disconnected graph sets neither "NA" labels nor a message.
void TestCentralityInvariants::failureKeepsLabels()
{
    QFETCH(QString, keyword);
    auto item = ElementaryItems::make(keyword);
    // Read before any computation, so the comparison at the end is against the labels the
    // constructor set.
    const QString labels = item->getSRows() + " " + item->getSCols();
    // A successful run comes first, leaving the item with results and labels that the failing run
    // then has to deal with.
    const ItemKit::Outcome o = ItemKit::computeOn(*item, QStringLiteral("Petersen"), true);
    QVERIFY(!o.error);
    Graph g(QStringLiteral("two"), false);
    // Two components, 0-1-2 and 3-4, so pairs such as (0,3) have no path.
    QVERIFY(ElementaryItems::setGraph(g, "5:0-1,1-2,3-4"));
    const ItemKit::Outcome failed = ItemKit::computeOn(*item, g);
    QVERIFY(failed.error);
    QCOMPARE(failed.sRows + " " + failed.sCols, labels);
    QCOMPARE(failed.toolTip, QString());
}

// The construction checks reach QCheckBox widgets, which need the QApplication that this macro
// creates.
QTEST_MAIN(TestCentralityInvariants)
#include "tst_centralityinvariants.moc"
