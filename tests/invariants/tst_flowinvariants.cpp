/*
 * Checks eight items whose expected values match a graph read as a network of unit resistors. Each
 * slot with a matching _data slot runs once per table row; the ElementaryItems helpers check
 * construction, values and complements, while the failure tests compute through ItemKit and
 * inspect the returned Outcome. Connected graphs must give the written values. Disconnected ones
 * must give an error and a 0 x 0 value, with labels and tool tip that depend on where the
 * computation stopped. Computing again with the same item after a failure shows which state
 * survives it.
 */
#include "itemconstruction.h"

#include "itemkit.h"

#include <QtTest>

// The resistance items on small graphs, orders 0 and 1 and disconnected
// graphs with their two kinds of failure; what the constructors set up and
// the complement option.
class TestFlowInvariants : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void values_data();
    void values();
    void complementOption_data();
    void complementOption();
    void failures_data();
    void failures();
    void labelsStayAfterFactorFailure();
    void disconnectedAlwaysFails();
};

// Computes the item on a graph written as text (ElementaryItems::setGraph).
static ItemKit::Outcome computeOnText(Calculus &item, const char *spec)
{
    Graph g(QStringLiteral("text"), false);
    if (!ElementaryItems::setGraph(g, spec))
        return ItemKit::Outcome();
    const ItemKit::Outcome o = ItemKit::computeOn(item, g);
    // The local graph dies at return while the item belongs to the caller, so the item is detached
    // first; otherwise it would be left pointing at a destroyed graph.
    item.setGraph(nullptr);
    return o;
}

// Read by the complement rows and by disconnectedAlwaysFails. The construction, value and failure
// tables name their items separately, because the expectations differ, so a new keyword has to be
// added there as well.
static const char *const keywords[] = {"RESISTANCE",   "NTHROUGHPUT", "INTENSITY", "RWBETWEENNESS",
                                       "DISSIPATION",  "NDISSIPATION", "ELPATH",   "RWINDEX"};

void TestFlowInvariants::construction_data()
{
    using ElementaryItems::addConstructionRows;
    // Columns have to be declared before the first row, since Qt Test matches the data of a row
    // against them.
    ElementaryItems::addConstructionColumns();
    // Every item takes the matrix profile, whatever the shape of its value.
    addConstructionRows("matrix", "n n", {"RESISTANCE", "INTENSITY", "RWBETWEENNESS", "DISSIPATION", "ELPATH"});
    addConstructionRows("matrix", "n 1", {"NTHROUGHPUT", "NDISSIPATION"});
    addConstructionRows("matrix", "1 1", {"RWINDEX"});
}

void TestFlowInvariants::construction()
{
    ElementaryItems::checkConstructionRow();
}

void TestFlowInvariants::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    // Order 0 is a success, not an error: the per-vertex items keep their single column (0x1), the
    // pair items are 0x0 and RWINDEX is still one number.
    addRows("0:", false,
            {{"RESISTANCE", "0x0"}, {"NTHROUGHPUT", "0x1"}, {"INTENSITY", "0x0"}, {"RWBETWEENNESS", "0x0"},
             {"DISSIPATION", "0x0"}, {"NDISSIPATION", "0x1"}, {"ELPATH", "0x0"}, {"RWINDEX", "0"}});
    addRows("1:", false,
            {{"RESISTANCE", "0"}, {"NTHROUGHPUT", "0"}, {"INTENSITY", "0"}, {"RWBETWEENNESS", "0"},
             {"DISSIPATION", "0"}, {"NDISSIPATION", "0"}, {"ELPATH", "0"}, {"RWINDEX", "0"}});
    addRows("K2", false,
            {{"RESISTANCE", "0 1;1 0"}, {"NTHROUGHPUT", "1;1"}, {"INTENSITY", "0 1;1 0"},
             {"RWBETWEENNESS", "0 1;1 0"}, {"DISSIPATION", "0 1;1 0"}, {"NDISSIPATION", "1;1"},
             {"ELPATH", "0 1;1 0"}, {"RWINDEX", "1"}});
    addRows("P3", false,
            {{"INTENSITY", "0 2 0;2 0 2;0 2 0"}, {"DISSIPATION", "0 2 0;2 0 2;0 2 0"}, {"NDISSIPATION", "2;4;2"}});
    // On a path all current between two vertices takes one route, so INTENSITY counts the pairs an
    // edge separates: 1 * 3 = 3 at the ends, 2 * 2 = 4 in the middle. The vectors are row sums:
    // NDISSIPATION at vertex 1 is 3 + 4 = 7, NTHROUGHPUT there is 1 + 0 + 1 + 2 = 4.
    addRows("P4", false,
            {{"RESISTANCE", "0 1 2 3;1 0 1 2;2 1 0 1;3 2 1 0"}, {"NTHROUGHPUT", "6;4;4;6"},
             {"INTENSITY", "0 3 0 0;3 0 4 0;0 4 0 3;0 0 3 0"}, {"DISSIPATION", "0 3 0 0;3 0 4 0;0 4 0 3;0 0 3 0"},
             {"NDISSIPATION", "3;7;7;3"}, {"ELPATH", "0 1 2 3;1 0 1 2;2 1 0 1;3 2 1 0"}, {"RWINDEX", "10"}});
    // A star with centre 0 and leaves 1, 2, 3.
    addRows("4:0-1,0-2,0-3", false,
            {{"RESISTANCE", "0 1 1 1;1 0 2 2;1 2 0 2;1 2 2 0"}, {"NTHROUGHPUT", "3;5;5;5"},
             {"INTENSITY", "0 3 3 3;3 0 0 0;3 0 0 0;3 0 0 0"}, {"DISSIPATION", "0 3 3 3;3 0 0 0;3 0 0 0;3 0 0 0"},
             {"NDISSIPATION", "9;3;3;3"}, {"ELPATH", "0 1 1 1;1 0 2 2;1 2 0 2;1 2 2 0"}, {"RWINDEX", "9"}});
    // With a cycle the current splits. Edge 0-1 carries 0.75 for its own pair, 0.25 for each of
    // the three other adjacent pairs and 0.5 for each of the two opposite pairs. INTENSITY adds
    // these to 2.5; DISSIPATION adds their squares, 0.5625 + 0.1875 + 0.5 = 1.25.
    addRows("4:0-1,1-2,2-3,0-3", false,
            {{"RESISTANCE", "0 0.75 1 0.75;0.75 0 0.75 1;1 0.75 0 0.75;0.75 1 0.75 0"},
             {"NTHROUGHPUT", "2.5;2.5;2.5;2.5"},
             {"INTENSITY", "0 2.5 0 2.5;2.5 0 2.5 0;0 2.5 0 2.5;2.5 0 2.5 0"},
             {"DISSIPATION", "0 1.25 0 1.25;1.25 0 1.25 0;0 1.25 0 1.25;1.25 0 1.25 0"},
             {"NDISSIPATION", "2.5;2.5;2.5;2.5"}, {"ELPATH", "0 1.5 2 1.5;1.5 0 1.5 2;2 1.5 0 1.5;1.5 2 1.5 0"},
             {"RWINDEX", "10"}});
    // ELPATH adds the current over the edges: 2/3 on the direct edge and 1/3 on both edges of the
    // detour, 4/3 in all. RWINDEX sums ELPATH, not RESISTANCE, over the three pairs: 3 * 4/3 = 4.
    addRows("K3", false,
            {{"RESISTANCE", "0 0.6666666667 0.6666666667;0.6666666667 0 0.6666666667;0.6666666667 0.6666666667 0"},
             {"NTHROUGHPUT", "1.333333333;1.333333333;1.333333333"},
             {"INTENSITY", "0 1.333333333 1.333333333;1.333333333 0 1.333333333;1.333333333 1.333333333 0"},
             {"DISSIPATION", "0 0.6666666667 0.6666666667;0.6666666667 0 0.6666666667;0.6666666667 0.6666666667 0"},
             {"NDISSIPATION", "1.333333333;1.333333333;1.333333333"},
             {"ELPATH", "0 1.333333333 1.333333333;1.333333333 0 1.333333333;1.333333333 1.333333333 0"},
             {"RWINDEX", "4"}});
    addRows("K4", false,
            {{"RESISTANCE", "0 0.5 0.5 0.5;0.5 0 0.5 0.5;0.5 0.5 0 0.5;0.5 0.5 0.5 0"},
             {"NTHROUGHPUT", "1.5;1.5;1.5;1.5"}, {"INTENSITY", "0 1.5 1.5 1.5;1.5 0 1.5 1.5;1.5 1.5 0 1.5;1.5 1.5 1.5 0"},
             {"DISSIPATION", "0 0.5 0.5 0.5;0.5 0 0.5 0.5;0.5 0.5 0 0.5;0.5 0.5 0.5 0"},
             {"NDISSIPATION", "1.5;1.5;1.5;1.5"}, {"ELPATH", "0 1.5 1.5 1.5;1.5 0 1.5 1.5;1.5 1.5 0 1.5;1.5 1.5 1.5 0"},
             {"RWINDEX", "9"}});
    // There are 32 - d pairs at distance d, and d * (32 - d) summed for d from 1 to 31 is 5456.
    addRows("P32", false, {{"RWINDEX", "5456"}});
    // The complement of three isolated vertices is the triangle.
    addRows("3:", true,
            {{"RESISTANCE", "0 0.6666666667 0.6666666667;0.6666666667 0 0.6666666667;0.6666666667 0.6666666667 0"}});
}

void TestFlowInvariants::values()
{
    ElementaryItems::checkRow();
}

void TestFlowInvariants::complementOption_data()
{
    // These graphs and their complements are all connected, so a failure on a disconnected graph
    // cannot hide a difference; the complement of C5 is again a five-cycle.
    ElementaryItems::addComplementRows(keywords, {"P5", "Petersen", "C5"});
}

void TestFlowInvariants::complementOption()
{
    ElementaryItems::checkComplementRow();
}

void TestFlowInvariants::failures_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    // The kind says what the failure leaves behind. "factor" turns both labels into NA and keeps
    // the keyword as tool tip, "factor, labels kept" changes neither, and "numerical" keeps the
    // labels but replaces the tool tip.
    QTest::addColumn<QString>("kind"); // "factor", "factor, labels kept" or "numerical"
    // With c = 1/2 the second pivot of two isolated vertices is a rounding
    // residue: the factorization passes and the disconnection is caught after it.
    QTest::newRow("RESISTANCE 2:") << "RESISTANCE" << "2:" << "numerical";
    QTest::newRow("NTHROUGHPUT 2:") << "NTHROUGHPUT" << "2:" << "numerical";
    QTest::newRow("RESISTANCE 3:0-1") << "RESISTANCE" << "3:0-1" << "factor";
    QTest::newRow("NTHROUGHPUT 3:0-1") << "NTHROUGHPUT" << "3:0-1" << "factor, labels kept";
    // For these six items the stage depends on which vertex is cut off: with vertex 0 isolated
    // (2:, 3: and 3:1-2) the factorization fails, with only vertex 2 isolated (3:0-1) the error
    // comes later.
    for (const char *k : {"INTENSITY", "RWBETWEENNESS", "DISSIPATION", "NDISSIPATION", "ELPATH", "RWINDEX"}) {
        QTest::addRow("%s 2:", k) << k << "2:" << "factor";
        QTest::addRow("%s 3:", k) << k << "3:" << "factor";
        QTest::addRow("%s 3:1-2", k) << k << "3:1-2" << "factor";
        QTest::addRow("%s 3:0-1", k) << k << "3:0-1" << "numerical";
    }
}

void TestFlowInvariants::failures()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(QString, kind);
    auto item = ElementaryItems::make(keyword);
    // Read before computing, because a factorization failure overwrites the labels that the other
    // kinds must still show.
    const QString labels = item->getSRows() + " " + item->getSCols();
    const ItemKit::Outcome o = computeOnText(*item, qPrintable(graph));
    QVERIFY(o.error);
    QCOMPARE(o.rows, 0);
    QCOMPARE(o.cols, 0);
    if (kind == "factor") {
        QCOMPARE(o.sRows + " " + o.sCols, QString("NA NA"));
        QCOMPARE(o.toolTip, keyword);
    } else {
        QCOMPARE(o.sRows + " " + o.sCols, labels);
        QCOMPARE(o.toolTip, kind == "numerical" ? QString("Numerical error") : keyword);
    }
    // Nothing is shown from the computing thread: the tool tip reaches the
    // board through the stored message.
    QCOMPARE(item->toolTip(), QString());
    // A later computation on a connected graph stores the keyword again.
    const ItemKit::Outcome ok = ItemKit::computeOn(*item, QStringLiteral("P4"));
    // Only the error flag and the tool tip are checked here; labels may still be NA after a
    // "factor" row, as labelsStayAfterFactorFailure shows.
    QVERIFY(!ok.error);
    QCOMPARE(ok.toolTip, keyword);
}

// The labels a factorization failure set stay "NA" through later successes.
void TestFlowInvariants::labelsStayAfterFactorFailure()
{
    auto item = ElementaryItems::make("RESISTANCE");
    QVERIFY(computeOnText(*item, "3:0-1").error);
    const ItemKit::Outcome o = ItemKit::computeOn(*item, QStringLiteral("P4"));
    QVERIFY(!o.error);
    // The value itself recovers fully, so the labels no longer describe its 4 x 4 shape.
    QCOMPARE(o.rows, 4);
    QCOMPARE(o.cols, 4);
    QCOMPARE(o.sRows + " " + o.sCols, QString("NA NA"));
}

// K30 with a separate edge: a factorization that can pass on rounding never
// gives values for a disconnected graph.
void TestFlowInvariants::disconnectedAlwaysFails()
{
    Graph g(QStringLiteral("split"), false);
    QVector<QPair<int, int> > edges;
    // Vertices 0 to 29 get all 435 edges of the complete graph; 30 and 31 form the second
    // component.
    for (int i = 0; i < 30; ++i)
        for (int j = i + 1; j < 30; ++j)
            edges.append({i, j});
    edges.append({30, 31});
    GraphFixtures::set(g, 32, edges);
    for (const char *k : keywords) {
        auto item = ElementaryItems::make(k);
        const ItemKit::Outcome o = ItemKit::computeOn(*item, g);
        // The loop has no data rows, so the keyword is passed as the message to tell which item
        // failed.
        QVERIFY2(o.error, k);
        QCOMPARE(o.rows, 0);
        QCOMPARE(o.cols, 0);
    }
}

QTEST_MAIN(TestFlowInvariants)
#include "tst_flowinvariants.moc"
