/*
 * Compares ten matrix and vector items with values written out by hand, then checks that an item
 * can be used again on a smaller graph. The value rows go through the ElementaryItems helpers,
 * with a flag that selects the graph or its complement. The shrinking test drives compute itself,
 * because it needs two items with different histories on one shared graph.
 */
#include "elementaryitems.h"

#include <QtTest>

// The graph matrices and the order-only shapes on small graphs, their
// complements and the orders 0 and 1.
class TestGraphMatrices : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void orderShrinks_data();
    void orderShrinks();
};

void TestGraphMatrices::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    // Orders 0 and 1 have no vertex pair, so the graph is its own complement and both settings
    // must agree.
    for (bool complement : {false, true}) {
        addRows("0:", complement,
                {{"ADJACENCY", "0x0"}, {"LAPLACIAN", "0x0"}, {"SLLAPLACIAN", "0x0"}, {"NLAPLACIAN", "0x0"},
                 {"MODULARITY", "0x0"}, {"COMNEIGH", "0x0"}, {"IDENTITY", "0x0"}, {"ONEMAT", "0x0"},
                 {"ONEVEC", "0x1"}, {"NUMERO", "0x1"}});
        addRows("1:", complement,
                {{"ADJACENCY", "0"}, {"LAPLACIAN", "0"}, {"SLLAPLACIAN", "0"}, {"NLAPLACIAN", "1"},
                 {"MODULARITY", "0"}, {"COMNEIGH", "0"}, {"IDENTITY", "1"}, {"ONEMAT", "1"}, {"ONEVEC", "1"},
                 {"NUMERO", "1"}});
    }
    // MODULARITY subtracts the product of the degrees over twice the edge count from the adjacency
    // entry: 1 - 1 * 1 / 2 = 0.5 off the diagonal and 0 - 0.5 on it.
    addRows("K2", false,
            {{"ADJACENCY", "0 1;1 0"}, {"LAPLACIAN", "1 -1;-1 1"}, {"SLLAPLACIAN", "1 1;1 1"},
             {"NLAPLACIAN", "1 -1;-1 1"}, {"MODULARITY", "-0.5 0.5;0.5 -0.5"}, {"COMNEIGH", "0 0;0 0"},
             {"IDENTITY", "1 0;0 1"}, {"ONEMAT", "1 1;1 1"}, {"ONEVEC", "1;1"}, {"NUMERO", "1;2"}});
    // Without edges twice the edge count is 0, yet MODULARITY is expected to be all zeros, not a
    // division by zero; NLAPLACIAN keeps 1 on the diagonal for vertices of degree 0.
    addRows("3:", false,
            {{"ADJACENCY", "0 0 0;0 0 0;0 0 0"}, {"LAPLACIAN", "0 0 0;0 0 0;0 0 0"},
             {"SLLAPLACIAN", "0 0 0;0 0 0;0 0 0"}, {"NLAPLACIAN", "1 0 0;0 1 0;0 0 1"},
             {"MODULARITY", "0 0 0;0 0 0;0 0 0"}, {"COMNEIGH", "0 0 0;0 0 0;0 0 0"}});
    // The degrees are 1, 2, 1, so the middle MODULARITY entry is 0 - 2 * 2 / 4 = -1, and
    // NLAPLACIAN has -1 / sqrt(1 * 2) on each edge.
    addRows("P3", false,
            {{"COMNEIGH", "0 0 1;0 0 0;1 0 0"},
             {"NLAPLACIAN", "1 -0.7071067812 0;-0.7071067812 1 -0.7071067812;0 -0.7071067812 1"},
             {"MODULARITY", "-0.25 0.5 -0.25;0.5 -1 0.5;-0.25 0.5 -0.25"},
             {"LAPLACIAN", "1 -1 0;-1 2 -1;0 -1 1"}, {"SLLAPLACIAN", "1 1 0;1 2 1;0 1 1"}});
    // An isolated vertex: identity row in NLAPLACIAN, zero row and column in MODULARITY.
    addRows("4:0-1,1-2", false,
            {{"NLAPLACIAN", "1 -0.7071067812 0 0;-0.7071067812 1 -0.7071067812 0;0 -0.7071067812 1 0;0 0 0 1"},
             {"MODULARITY", "-0.25 0.5 -0.25 0;0.5 -1 0.5 0;-0.25 0.5 -0.25 0;0 0 0 0"},
             {"COMNEIGH", "0 0 1 0;0 0 0 0;1 0 0 0;0 0 0 0"}});
    // Two vertices of K4 share the other two as neighbours. The COMNEIGH diagonal stays 0,
    // although the square of the adjacency matrix would hold the degree 3 there.
    addRows("K4", false,
            {{"COMNEIGH", "0 2 2 2;2 0 2 2;2 2 0 2;2 2 2 0"},
             {"MODULARITY", "-0.75 0.25 0.25 0.25;0.25 -0.75 0.25 0.25;0.25 0.25 -0.75 0.25;0.25 0.25 0.25 -0.75"}});
    // Complements: the edgeless graph of order 4 becomes K4; the order-only
    // shapes do not change.
    addRows("4:", true,
            {{"ADJACENCY", "0 1 1 1;1 0 1 1;1 1 0 1;1 1 1 0"}, {"IDENTITY", "1 0 0 0;0 1 0 0;0 0 1 0;0 0 0 1"},
             {"ONEMAT", "1 1 1 1;1 1 1 1;1 1 1 1;1 1 1 1"}, {"ONEVEC", "1;1;1;1"}, {"NUMERO", "1;2;3;4"},
             {"LAPLACIAN", "3 -1 -1 -1;-1 3 -1 -1;-1 -1 3 -1;-1 -1 -1 3"},
             {"COMNEIGH", "0 2 2 2;2 0 2 2;2 2 0 2;2 2 2 0"}});
    // The complement keeps only edge 0-2, so vertex 1 is the isolated one and its row shows how
    // each item treats degree 0.
    addRows("P3", true,
            {{"ADJACENCY", "0 0 1;0 0 0;1 0 0"}, {"SLLAPLACIAN", "1 0 1;0 0 0;1 0 1"},
             {"NLAPLACIAN", "1 0 -1;0 1 0;-1 0 1"}, {"MODULARITY", "-0.5 0 0.5;0 0 0;0.5 0 -0.5"},
             {"COMNEIGH", "0 0 0;0 0 0;0 0 0"}});
}

void TestGraphMatrices::values()
{
    ElementaryItems::checkRow();
}

void TestGraphMatrices::orderShrinks_data()
{
    QTest::addColumn<QString>("keyword");
    for (const char *k : {"ADJACENCY", "LAPLACIAN", "SLLAPLACIAN", "NLAPLACIAN", "MODULARITY", "COMNEIGH", "IDENTITY",
                          "ONEMAT", "ONEVEC", "NUMERO"})
        QTest::newRow(k) << QString(k);
}

// After K5, the value on P3 is exactly the value a fresh item gives on P3:
// nothing of the larger value leaks into the block, the COMNEIGH diagonal
// included.
void TestGraphMatrices::orderShrinks()
{
    QFETCH(QString, keyword);
    Graph g(QStringLiteral("shrink"), false);
    // Both items point at the same graph, which is changed in place; only this one computes on K5
    // first.
    auto reused = ElementaryItems::make(keyword);
    auto fresh = ElementaryItems::make(keyword);
    reused->setGraph(&g);
    fresh->setGraph(&g);
    QVERIFY(ElementaryItems::setGraph(g, "K5"));
    QVERIFY(reused->compute(true));
    QVERIFY(ElementaryItems::setGraph(g, "P3"));
    QVERIFY(reused->compute(true));
    QVERIFY(fresh->compute(true));
    // Checked first so that a stale 5 x 5 shape is reported as such and not as a difference in
    // values.
    QCOMPARE(reused->getNbRows(), 3);
    QCOMPARE(reused->getValueMatrix(), fresh->getValueMatrix());
}

// Provides main with a QCoreApplication only, so no display is needed. The moc include that
// follows is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestGraphMatrices)
#include "tst_graphmatrices.moc"
