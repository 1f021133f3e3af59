/*
 * Checks items built on shortest paths, cycles and the removal of a vertex or an edge. Most cases
 * are table rows that the ElementaryItems helpers compute and compare. The shortest-path tree
 * needs a selected vertex as well, so its test sets the graph up itself, and the last test
 * computes twice with one item to see what an error leaves in place. An expected text starting
 * with "error" may still list values: an item can raise its error flag and hold a full matrix.
 */
#include "elementaryitems.h"

#include <QtTest>

// Mandatory betweenness, girth and the highlight items, cuts and removal
// impacts on small graphs, orders 0 and 1 and disconnected graphs.
class TestPathInvariants : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void shortestPathTree_data();
    void shortestPathTree();
    void cycleMarksSurviveAForest();
};

void TestPathInvariants::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    // GIRTH without a cycle raises the error and stores 1e12, at order 0 as for larger forests.
    addRows("0:", false,
            {{"MBETWEENNESS", "0x0"}, {"GIRTH", "error 1e12"}, {"INGIRTH", "error"}, {"INDIAMETER", "0x0"},
             {"CUT", "0x0"}, {"NCUT", "0x0"}, {"NWIENERIMPACT", "0x1"}, {"NAVDISTIMPACT", "0x1"},
             {"EWIENERIMPACT", "0x0"}, {"EAVDISTIMPACT", "0x0"}});
    // One vertex: G - v has no pair to average, an error rather than 0/0.
    addRows("1:", false,
            {{"MBETWEENNESS", "0"}, {"GIRTH", "error 1e12"}, {"INGIRTH", "error 0"}, {"INDIAMETER", "0"},
             {"CUT", "0"}, {"NCUT", "0"}, {"NWIENERIMPACT", "0"}, {"NAVDISTIMPACT", "error"},
             {"EWIENERIMPACT", "0"}, {"EAVDISTIMPACT", "0"}});
    // Disconnected graphs are not reported alike: CUT and NCUT keep a zero matrix of full size
    // beside the error, while the other matrix items list no values.
    addRows("2:", false,
            {{"MBETWEENNESS", "error"}, {"GIRTH", "error 1e12"}, {"INDIAMETER", "error"}, {"CUT", "error 0 0;0 0"},
             {"NCUT", "error 0 0;0 0"}, {"NWIENERIMPACT", "error"}, {"NAVDISTIMPACT", "error"},
             {"EWIENERIMPACT", "error"}, {"EAVDISTIMPACT", "error"}});
    // Removing a vertex leaves one vertex: the Wiener index is 0, so NWIENERIMPACT is 0, but there
    // is no pair left to average. Removing the edge disconnects the graph, hence the edge errors.
    addRows("K2", false,
            {{"MBETWEENNESS", "0 1;1 0"}, {"INDIAMETER", "0 1;1 0"}, {"CUT", "0 2;2 0"}, {"NCUT", "0 0.5;0.5 0"},
             {"NWIENERIMPACT", "0;0"}, {"NAVDISTIMPACT", "error"}, {"EWIENERIMPACT", "error"},
             {"EAVDISTIMPACT", "error"}});
    // Removing the middle vertex or either edge disconnects the path, and one such removal makes
    // the whole item an error.
    addRows("P3", false,
            {{"MBETWEENNESS", "0 2 0;2 0 2;0 2 0"}, {"CUT", "0 2 0;2 0 2;0 2 0"},
             {"NCUT", "0 0.6666666667 0;0.6666666667 0 0.6666666667;0 0.6666666667 0"}, {"NWIENERIMPACT", "error"},
             {"NAVDISTIMPACT", "error"}, {"EWIENERIMPACT", "error"}, {"EAVDISTIMPACT", "error"},
             {"GIRTH", "error 1e12"}, {"INDIAMETER", "0 1 0;1 0 1;0 1 0"}});
    addRows("P4", false, {{"MBETWEENNESS", "0 3 0 0;3 0 4 0;0 4 0 3;0 0 3 0"}});
    addRows("P5", false, {{"INDIAMETER", "0 1 0 0 0;1 0 1 0 0;0 1 0 1 0;0 0 1 0 1;0 0 0 1 0"}});
    // A star with centre 0 and leaves 1, 2, 3.
    addRows("4:0-1,0-2,0-3", false,
            {{"MBETWEENNESS", "0 3 3 3;3 0 0 0;3 0 0 0;3 0 0 0"}, {"INDIAMETER", "0 1 1 0;1 0 0 0;1 0 0 0;0 0 0 0"},
             {"CUT", "0 2 2 2;2 0 0 0;2 0 0 0;2 0 0 0"}, {"NCUT", "0 0.75 0.75 0.75;0.75 0 0 0;0.75 0 0 0;0.75 0 0 0"},
             {"GIRTH", "error 1e12"}});
    addRows("K3", false,
            {{"CUT", "0 3 3;3 0 3;3 3 0"},
             {"NCUT", "0 0.3333333333 0.3333333333;0.3333333333 0 0.3333333333;0.3333333333 0.3333333333 0"},
             {"NWIENERIMPACT", "0;0;0"}, {"NAVDISTIMPACT", "0;0;0"}, {"EWIENERIMPACT", "0 1 1;1 0 1;1 1 0"},
             {"EAVDISTIMPACT", "0 0.3333333333 0.3333333333;0.3333333333 0 0.3333333333;0.3333333333 0.3333333333 0"},
             {"GIRTH", "3"}, {"INGIRTH", "0 1 1;1 0 1;1 1 0"}});
    // Removing an edge leaves P4, whose Wiener index is 10 against 8, so the impact is 2 and the
    // mean over 6 pairs grows by 2/6. Opposite vertices have two shortest paths, so each edge is
    // mandatory for its own pair only.
    addRows("C4", false,
            {{"MBETWEENNESS", "0 1 0 1;1 0 1 0;0 1 0 1;1 0 1 0"}, {"GIRTH", "4"},
             {"CUT", "0 3 0 3;3 0 3 0;0 3 0 3;3 0 3 0"},
             {"NCUT", "0 0.8888888889 0 0.8888888889;0.8888888889 0 0.8888888889 0;"
                      "0 0.8888888889 0 0.8888888889;0.8888888889 0 0.8888888889 0"},
             {"NWIENERIMPACT", "0;0;0;0"}, {"NAVDISTIMPACT", "0;0;0;0"},
             {"EWIENERIMPACT", "0 2 0 2;2 0 2 0;0 2 0 2;2 0 2 0"},
             {"EAVDISTIMPACT", "0 0.3333333333 0 0.3333333333;0.3333333333 0 0.3333333333 0;"
                               "0 0.3333333333 0 0.3333333333;0.3333333333 0 0.3333333333 0"}});
    // Removing a vertex leaves P4 with index 10. The remaining pairs summed to 15 - 6 = 9 before,
    // so NWIENERIMPACT is 1; the mean goes from 15/10 to 10/6, a rise of 1/6. INDIAMETER marks one
    // longest shortest path, 0-1-2, not all five.
    addRows("C5", false,
            {{"MBETWEENNESS", "0 3 0 0 3;3 0 3 0 0;0 3 0 3 0;0 0 3 0 3;3 0 0 3 0"}, {"GIRTH", "5"},
             {"INGIRTH", "0 1 0 0 1;1 0 1 0 0;0 1 0 1 0;0 0 1 0 1;1 0 0 1 0"},
             {"INDIAMETER", "0 1 0 0 0;1 0 1 0 0;0 1 0 0 0;0 0 0 0 0;0 0 0 0 0"},
             {"NWIENERIMPACT", "1;1;1;1;1"},
             {"NAVDISTIMPACT", "0.1666666667;0.1666666667;0.1666666667;0.1666666667;0.1666666667"},
             {"EWIENERIMPACT", "0 5 0 0 5;5 0 5 0 0;0 5 0 5 0;0 0 5 0 5;5 0 0 5 0"},
             {"EAVDISTIMPACT", "0 0.5 0 0 0.5;0.5 0 0.5 0 0;0 0.5 0 0.5 0;0 0 0.5 0 0.5;0.5 0 0 0.5 0"}});
    // K4 has four triangles, but INGIRTH marks just one of them, 0-1-2.
    addRows("K4", false,
            {{"MBETWEENNESS", "0 1 1 1;1 0 1 1;1 1 0 1;1 1 1 0"}, {"GIRTH", "3"},
             {"INGIRTH", "0 1 1 0;1 0 1 0;1 1 0 0;0 0 0 0"}, {"NWIENERIMPACT", "0;0;0;0"},
             {"NAVDISTIMPACT", "0;0;0;0"}, {"EWIENERIMPACT", "0 1 1 1;1 0 1 1;1 1 0 1;1 1 1 0"},
             {"EAVDISTIMPACT", "0 0.1666666667 0.1666666667 0.1666666667;0.1666666667 0 0.1666666667 0.1666666667;"
                               "0.1666666667 0.1666666667 0 0.1666666667;0.1666666667 0.1666666667 0.1666666667 0"}});
    addRows("Petersen", false, {{"GIRTH", "5"}});
    addRows("C32", false, {{"GIRTH", "32"}});
    // A triangle and an isolated vertex; two triangles sharing vertex 0.
    addRows("4:0-1,1-2,0-2", false,
            {{"GIRTH", "error 3"}, {"INGIRTH", "error 0 1 1 0;1 0 1 0;1 1 0 0;0 0 0 0"}, {"INDIAMETER", "error"},
             {"MBETWEENNESS", "error"}, {"CUT", "error 0 0 0 0;0 0 0 0;0 0 0 0;0 0 0 0"},
             {"NWIENERIMPACT", "error"}, {"EAVDISTIMPACT", "error"}});
    // Vertex 0 is a cut vertex, so the vertex impact is an error while the edge impact is not.
    // Without 0-1, vertex 1 is reached through 2 and moves one step away from 0, 3 and 4: impact
    // 3. Without 1-2 only that pair grows, by 1.
    addRows("5:0-1,1-2,0-2,0-3,3-4,0-4", false,
            {{"GIRTH", "3"}, {"INGIRTH", "0 1 1 0 0;1 0 1 0 0;1 1 0 0 0;0 0 0 0 0;0 0 0 0 0"},
             {"NWIENERIMPACT", "error"}, {"EWIENERIMPACT", "0 3 3 3 3;3 0 1 0 0;3 1 0 0 0;3 0 0 0 1;3 0 0 1 0"}});
    // A pentagon with a chord: the girth is the triangle's.
    addRows("5:0-1,1-2,2-3,3-4,4-0,0-2", false, {{"GIRTH", "3"}, {"INGIRTH", "0 1 1 0 0;1 0 1 0 0;1 1 0 0 0;0 0 0 0 0;0 0 0 0 0"}});
    // Complements: P4 gives the path 2-0-3-1; 2K2 gives the cycle 0-2-1-3.
    addRows("P4", true, {{"MBETWEENNESS", "0 0 3 4;0 0 0 3;3 0 0 0;4 3 0 0"}, {"GIRTH", "error 1e12"}});
    // Removing one edge of this four-cycle gives the same impact of 2 as in the C4 row; only the
    // vertex numbers differ.
    addRows("2K2", true, {{"GIRTH", "4"}, {"EWIENERIMPACT", "0 0 2 2;0 0 2 2;2 2 0 0;2 2 0 0"}});
}

void TestPathInvariants::values()
{
    ElementaryItems::checkRow();
}

void TestPathInvariants::shortestPathTree_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "0:" << 0 << "0x0";
    QTest::newRow("one vertex") << "1:" << 0 << "0";
    QTest::newRow("P3 from 0") << "P3" << 0 << "0 1 0;1 0 1;0 1 0";
    // From 1: 0 and 2 first, then 3 through 0, the first vertex taken from the queue.
    QTest::newRow("C4 from 1") << "C4" << 1 << "0 1 0 1;1 0 1 0;0 1 0 0;1 0 0 0";
    QTest::newRow("K4 from 2") << "K4" << 2 << "0 0 1 0;0 0 1 0;1 1 0 1;0 0 1 0";
    // P3 has vertices 0 to 2, so a selection of 3 or -1 names no vertex. Both give a zero matrix
    // of full size without an error.
    QTest::newRow("selection gone") << "P3" << 3 << "0 0 0;0 0 0;0 0 0";
    QTest::newRow("negative selection") << "P3" << -1 << "0 0 0;0 0 0;0 0 0";
    // Vertex 3 cannot be reached, which sets the error flag, but the tree of the component of the
    // root is still filled in.
    QTest::newRow("other component") << "4:0-1,1-2" << 1 << "error 0 1 0 0;1 0 1 0;0 1 0 0;0 0 0 0";
}

void TestPathInvariants::shortestPathTree()
{
    QFETCH(QString, graph);
    QFETCH(int, root);
    QFETCH(QString, expected);
    Graph g(QStringLiteral("tree"), false);
    QVERIFY(ElementaryItems::setGraph(g, graph));
    // The item takes its root from the graph and not from an argument, so the selection has to be
    // in place before compute.
    g.setLastClickedNode(root);
    auto item = ElementaryItems::make("INSHORTESTPATH");
    item->setGraph(&g);
    // The result is true even in the row that expects an error; the failure is read from getError
    // alone.
    QVERIFY(item->compute(true));
    const ElementaryItems::Expected e = ElementaryItems::parseExpected(expected);
    QCOMPARE(item->getError(), e.error);
    // Both dimensions are compared before the loop, which indexes the value by the expected shape
    // and would otherwise run outside a smaller matrix.
    QCOMPARE(item->getNbRows(), e.rows);
    QCOMPARE(item->getNbCols(), e.cols);
    for (int i = 0; i < e.rows; ++i)
        for (int j = 0; j < e.cols; ++j)
            QCOMPARE(item->value[i][j], e.m[i][j]);
}

// A graph without a cycle is an error and does not clear the cycle found before.
void TestPathInvariants::cycleMarksSurviveAForest()
{
    Graph g(QStringLiteral("cycle"), false);
    QVERIFY(ElementaryItems::setGraph(g, "C4"));
    auto item = ElementaryItems::make("INGIRTH");
    item->setGraph(&g);
    QVERIFY(item->compute(true));
    QVERIFY(!item->getError());
    // P4 has the same order as C4 but lacks edge 0-3, so a mark left at that place can only come
    // from the earlier cycle.
    QVERIFY(ElementaryItems::setGraph(g, "P4"));
    QVERIFY(item->compute(true));
    QVERIFY(item->getError());
    // The shape stays 4 x 4 despite the error, so code that uses the matrix must look at the error
    // flag to know whether the marks belong to the current graph.
    QCOMPARE(item->getNbRows(), 4);
    const double cycle[4][4] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            QCOMPARE(item->value[i][j], cycle[i][j]);
}

// The tests run on a QCoreApplication alone, without a window system.
QTEST_GUILESS_MAIN(TestPathInvariants)
#include "tst_pathinvariants.moc"
