#include "elementaryitems.h"

#include <QtTest>

// Triangles, K4, claws and clustering coefficients on small graphs, their
// complements and the orders 0 and 1.
class TestSubgraphCounts : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
};

void TestSubgraphCounts::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    for (bool complement : {false, true}) {
        addRows("0:", complement,
                {{"TRIANGLES", "0"}, {"K4", "0"}, {"CLAWS", "0"}, {"CLUSCOEF", "0x1"}, {"GCLUSCOEF", "0"}});
        addRows("1:", complement,
                {{"TRIANGLES", "0"}, {"K4", "0"}, {"CLAWS", "0"}, {"CLUSCOEF", "0"}, {"GCLUSCOEF", "0"}});
    }
    addRows("3:", false, {{"TRIANGLES", "0"}, {"K4", "0"}, {"CLAWS", "0"}, {"CLUSCOEF", "0;0;0"}, {"GCLUSCOEF", "0"}});
    addRows("K3", false, {{"TRIANGLES", "1"}, {"CLUSCOEF", "1;1;1"}, {"GCLUSCOEF", "1"}, {"K4", "0"}});
    addRows("K4", false,
            {{"TRIANGLES", "4"}, {"K4", "1"}, {"CLAWS", "0"}, {"CLUSCOEF", "1;1;1;1"}, {"GCLUSCOEF", "1"}});
    addRows("K5", false, {{"TRIANGLES", "10"}, {"K4", "5"}});
    addRows("K6", false, {{"TRIANGLES", "20"}, {"K4", "15"}});
    addRows("K32", false, {{"TRIANGLES", "4960"}, {"K4", "35960"}, {"CLAWS", "0"}, {"GCLUSCOEF", "1"}});
    addRows("K1,3", false, {{"CLAWS", "1"}, {"CLUSCOEF", "0;0;0;0"}, {"GCLUSCOEF", "0"}, {"TRIANGLES", "0"}});
    // The centre of a star with four leaves has degree 4: no claw is counted.
    addRows("K1,4", false, {{"CLAWS", "0"}});
    addRows("5:0-1,0-2,0-3,1-4", false, {{"CLAWS", "1"}});
    addRows("4:0-1,0-2,0-3,1-2", false,
            {{"CLAWS", "0"}, {"CLUSCOEF", "0.3333333333;1;1;0"}, {"GCLUSCOEF", "0.3333333333"}, {"TRIANGLES", "1"}});
    addRows("K2,3", false, {{"CLAWS", "2"}, {"TRIANGLES", "0"}});
    addRows("4:0-1,0-2,0-3,1-2,1-3", false,
            {{"TRIANGLES", "2"}, {"K4", "0"}, {"CLUSCOEF", "0.6666666667;0.6666666667;1;1"}, {"GCLUSCOEF", "0.5"}});
    addRows("P3", false, {{"CLUSCOEF", "0;0;0"}, {"GCLUSCOEF", "0"}});
    // Every vertex of the Petersen graph is the centre of an induced claw.
    addRows("Petersen", false, {{"CLAWS", "10"}, {"TRIANGLES", "0"}, {"GCLUSCOEF", "0"}});
    // Complements: K3 from three isolated vertices; K2 and K3 from K2,3; the
    // edgeless graph from K4.
    addRows("3:", true, {{"TRIANGLES", "1"}, {"CLUSCOEF", "1;1;1"}, {"GCLUSCOEF", "1"}});
    addRows("K2,3", true,
            {{"TRIANGLES", "1"}, {"CLAWS", "0"}, {"CLUSCOEF", "0;0;1;1;1"}, {"GCLUSCOEF", "1"}, {"K4", "0"}});
    addRows("K4", true, {{"TRIANGLES", "0"}, {"K4", "0"}, {"CLUSCOEF", "0;0;0;0"}, {"GCLUSCOEF", "0"}});
    addRows("P4", true, {{"CLUSCOEF", "0;0;0;0"}, {"GCLUSCOEF", "0"}});
}

void TestSubgraphCounts::values()
{
    ElementaryItems::checkRow();
}

QTEST_GUILESS_MAIN(TestSubgraphCounts)
#include "tst_subgraphcounts.moc"
