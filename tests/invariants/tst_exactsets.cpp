/*
 * Checks items against values written out in a small text notation, with ElementaryItems and
 * ItemKit building the graphs and items and comparing. Qt Test calls a _data slot first and then
 * its partner once per row. A graph is written as its order, a colon and its edges, or as a name
 * such as K4; a value lists matrix rows separated by semicolons, with spaces between entries.
 * rewrittenWhole() has no written values and compares a reused item with a fresh one instead.
 */
#include "elementaryitems.h"
#include "itemkit.h"

#include <QtTest>

// Chromatic number, stable sets, cliques and vertex covers on small graphs:
// values, the sets the display items mark, errors, the complement option and
// display values rewritten whole from one graph to the next.
class TestExactSets : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void complement_data();
    void complement();
    void rewrittenWhole_data();
    void rewrittenWhole();
};

namespace {
const char *const allKeywords[] = {"CHROMATIC", "CHROMATICVAL", "STABLEMAX", "CLIQMAX", "INSTABLEMAX", "INCLIQMAX",
                                   "EINCLIQMAX", "VCOVER", "INVCOVER", "CVCOVER", "INCVCOVER"};
const char *const path4 = "4:0-1,1-2,2-3";
const char *const cycle5 = "5:0-1,1-2,2-3,3-4,0-4";
} // namespace

void TestExactSets::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    // "0x1" is an empty value with no rows and one column, "error" a failing item. At order 0 the
    // counts are 0, whereas the colouring items fail below two vertices.
    addRows("0:", false,
            {{"CHROMATIC", "error"}, {"CHROMATICVAL", "error"}, {"STABLEMAX", "0"}, {"CLIQMAX", "0"},
             {"VCOVER", "0"}, {"CVCOVER", "0"}, {"INSTABLEMAX", "0x1"}, {"INCLIQMAX", "0x1"},
             {"EINCLIQMAX", "0x0"}, {"INVCOVER", "0x1"}, {"INCVCOVER", "0x1"}});
    // CVCOVER is 0 without edges, yet INCVCOVER marks one vertex; the edgeless rows of orders 2
    // and 5 show the same.
    addRows("1:", false,
            {{"CHROMATIC", "error"}, {"CHROMATICVAL", "error"}, {"STABLEMAX", "1"}, {"CLIQMAX", "1"},
             {"INCLIQMAX", "1"}, {"INSTABLEMAX", "1"}, {"EINCLIQMAX", "1"}, {"VCOVER", "0"}, {"INVCOVER", "0"},
             {"CVCOVER", "0"}, {"INCVCOVER", "1"}});
    // EINCLIQMAX puts its mark on vertex 0 here, unlike in the edgeless graph of order 5 below.
    addRows("2:", false,
            {{"CHROMATIC", "1"}, {"CHROMATICVAL", "1;1"}, {"STABLEMAX", "2"}, {"CLIQMAX", "1"},
             {"INSTABLEMAX", "1;1"}, {"INCLIQMAX", "1;0"}, {"EINCLIQMAX", "1 0;0 0"}, {"VCOVER", "0"},
             {"CVCOVER", "0"}, {"INVCOVER", "0;0"}, {"INCVCOVER", "1;0"}});
    // The search order takes vertex 1 first: vertex 0 gets the second colour.
    addRows("2:0-1", false,
            {{"CHROMATIC", "2"}, {"CHROMATICVAL", "2;1"}, {"STABLEMAX", "1"}, {"CLIQMAX", "2"},
             {"INCLIQMAX", "1;1"}, {"EINCLIQMAX", "1 0;0 1"}, {"INSTABLEMAX", "1;0"}, {"INVCOVER", "0;1"},
             {"VCOVER", "1"}, {"CVCOVER", "1"}, {"INCVCOVER", "1;0"}});
    // Without edges EINCLIQMAX marks vertex 1, INCLIQMAX vertex 0, INCVCOVER the last vertex.
    addRows("5:", false,
            {{"CHROMATIC", "1"}, {"CHROMATICVAL", "1;1;1;1;1"}, {"STABLEMAX", "5"}, {"CLIQMAX", "1"},
             {"INSTABLEMAX", "1;1;1;1;1"}, {"INCLIQMAX", "1;0;0;0;0"},
             {"EINCLIQMAX", "0 0 0 0 0;0 1 0 0 0;0 0 0 0 0;0 0 0 0 0;0 0 0 0 0"}, {"VCOVER", "0"},
             {"CVCOVER", "0"}, {"INVCOVER", "0;0;0;0;0"}, {"INCVCOVER", "0;0;0;0;1"}});
    // The two cover items can leave out different vertices at the same size 3: INVCOVER drops
    // vertex 0, the one INSTABLEMAX marks, and INCVCOVER drops vertex 1.
    addRows("K4", false,
            {{"CHROMATIC", "4"}, {"CHROMATICVAL", "4;3;2;1"}, {"STABLEMAX", "1"}, {"CLIQMAX", "4"},
             {"INCLIQMAX", "1;1;1;1"}, {"EINCLIQMAX", "1 0 0 0;0 1 0 0;0 0 1 0;0 0 0 1"},
             {"INSTABLEMAX", "1;0;0;0"}, {"INVCOVER", "0;1;1;1"}, {"VCOVER", "3"}, {"CVCOVER", "3"},
             {"INCVCOVER", "1;0;1;1"}});
    addRows("K32", false, {{"CHROMATIC", "32"}, {"CLIQMAX", "32"}, {"STABLEMAX", "1"}, {"CVCOVER", "31"}});
    addRows("32:", false, {{"CHROMATIC", "1"}, {"STABLEMAX", "32"}, {"CLIQMAX", "1"}, {"VCOVER", "0"}});
    addRows("3:0-1,1-2", false, {{"CHROMATIC", "2"}, {"CHROMATICVAL", "1;2;1"}});
    // Colours are given from vertex 4 down: 4 gets 1, 3 gets 2, 2 gets 1, 1 gets 2, and 0, next to
    // colours 2 and 1, needs 3.
    addRows(cycle5, false,
            {{"CHROMATIC", "3"}, {"CHROMATICVAL", "3;2;1;2;1"}, {"STABLEMAX", "2"}, {"INSTABLEMAX", "1;0;1;0;0"},
             {"CLIQMAX", "2"}, {"INCLIQMAX", "1;1;0;0;0"}});
    // First-fit needs three colours along the order 5, 4, ..., 0; the backtracking finds two.
    addRows("6:0-1,1-3,3-2,2-4,4-5,0-5", false, {{"CHROMATIC", "2"}, {"CHROMATICVAL", "2;1;1;2;2;1"}});
    // The smallest cover is what a largest stable set leaves: 10 - 4 = 6.
    addRows("Petersen", false, {{"CHROMATIC", "3"}, {"STABLEMAX", "4"}, {"CLIQMAX", "2"}, {"VCOVER", "6"}});
    // The complement of the stable set {0, 2} is {1, 3}, a cover whose vertices are not adjacent,
    // so INCVCOVER has to name {1, 2} at the same size.
    addRows(path4, false,
            {{"STABLEMAX", "2"}, {"INSTABLEMAX", "1;0;1;0"}, {"CLIQMAX", "2"}, {"INCLIQMAX", "1;1;0;0"},
             {"VCOVER", "2"}, {"INVCOVER", "0;1;0;1"}, {"CVCOVER", "2"}, {"INCVCOVER", "0;1;1;0"}});
    addRows("4:1-2,2-3,1-3", false,
            {{"CLIQMAX", "3"}, {"INCLIQMAX", "0;1;1;1"}, {"EINCLIQMAX", "0 0 0 0;0 1 0 0;0 0 1 0;0 0 0 1"}});
    // On the 4-cycle two opposite vertices cover the edges but are not connected; a third one
    // joins them, so the two sizes differ.
    addRows("4:0-1,1-2,2-3,0-3", false, {{"VCOVER", "2"}, {"CVCOVER", "3"}, {"INCVCOVER", "1;0;1;1"}});
    addRows("5:0-1,0-2,0-3,0-4", false,
            {{"VCOVER", "1"}, {"CVCOVER", "1"}, {"INVCOVER", "1;0;0;0;0"}, {"INCVCOVER", "1;0;0;0;0"}});
    addRows("3:0-1", false, {{"VCOVER", "1"}, {"CVCOVER", "1"}, {"INCVCOVER", "0;1;0"}});
    // A path with two isolated vertices: the cover keeps to the path.
    addRows("6:0-1,1-2,2-3", false, {{"CVCOVER", "2"}, {"INCVCOVER", "0;1;1;0;0;0"}});
    // Two components with edges have no connected vertex cover.
    addRows("4:0-1,2-3", false, {{"VCOVER", "2"}, {"CVCOVER", "error"}, {"INCVCOVER", "error"}});
    // The complement option reads the complement graph.
    addRows("Petersen", true, {{"STABLEMAX", "2"}, {"CLIQMAX", "4"}});
    // The complement of five isolated vertices is K5: five colours, and a cover of all but one
    // vertex.
    addRows("5:", true, {{"CHROMATIC", "5"}, {"STABLEMAX", "1"}, {"CLIQMAX", "5"}, {"CVCOVER", "4"}});
}

void TestExactSets::values()
{
    ElementaryItems::checkRow();
}

void TestExactSets::errors_data()
{
    // The column names and types have to match the QFETCH lines in errors(). A const char *
    // streamed into a row is stored as a QString, so it fits these columns.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("message");
    const QString tooSmall = QStringLiteral("Needs two vertices or more");
    const QString noCover = QStringLiteral("No connected vertex cover: two components have edges");
    for (const char *k : {"CHROMATIC", "CHROMATICVAL"}) {
        QTest::addRow("%s 0", k) << k << "0:" << tooSmall;
        QTest::addRow("%s 1", k) << k << "1:" << tooSmall;
    }
    // In the second graph vertex 6 is isolated beside a path and a triangle; it has no edge, so
    // the two components of the message are the other ones.
    for (const char *k : {"CVCOVER", "INCVCOVER"}) {
        QTest::addRow("%s 2K2", k) << k << "4:0-1,2-3" << noCover;
        QTest::addRow("%s P3+K3", k) << k << "7:0-1,1-2,3-4,4-5,3-5" << noCover;
    }
}

void TestExactSets::errors()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(QString, message);
    Graph g(QStringLiteral("test"), false);
    QVERIFY(ElementaryItems::setGraph(g, graph));
    std::unique_ptr<Calculus> item = ElementaryItems::make(keyword);
    item->setGraph(&g);
    item->compute(true);
    QCOMPARE(ItemKit::checkErrorState(*item, message), QString());
    // A later graph with a value clears the error and the labels.
    QVERIFY(ElementaryItems::setGraph(g, QStringLiteral("P4")));
    // The item still points at g, whose content has been replaced, so computing again is enough to
    // read P4.
    item->compute(true);
    QVERIFY(!item->getError());
    QVERIFY(item->getSRows() != QLatin1String("NA"));
}

void TestExactSets::complement_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    for (const char *k : allKeywords)
        for (const char *g : {"P5", "K2,3", "Petersen", "paw"})
            QTest::addRow("%s %s", k, g) << k << g;
}

void TestExactSets::complement()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    // The checker receives a factory rather than an item; release() gives up ownership, so what
    // the factory builds is no longer deleted here.
    const QString problem = ItemKit::checkComplement(
        [keyword]() { return ElementaryItems::make(keyword).release(); }, graph);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestExactSets::rewrittenWhole_data()
{
    QTest::addColumn<QString>("keyword");
    for (const char *k : allKeywords)
        QTest::newRow(k) << k;
}

// One item computed on a run of graphs gives, each time, what a fresh item
// gives: no mark survives from the graph before.
void TestExactSets::rewrittenWhole()
{
    QFETCH(QString, keyword);
    // Orders shrink and grow along the run. Marks left over from K32 would show on the three
    // vertices that follow, and the graph of order 1 puts the chromatic items into an error state
    // that Petersen has to clear.
    const char *const run[] = {"6:", "K6", "6:0-1,1-2,2-3", "K4", "4:0-1,1-2,2-3,0-3", "2:", "1:",
                               "Petersen", "5:0-1,0-2,0-3,0-4", "K32", "3:0-1"};
    Graph g(QStringLiteral("run"), false);
    Graph fresh(QStringLiteral("fresh"), false);
    std::unique_ptr<Calculus> kept = ElementaryItems::make(keyword);
    kept->setGraph(&g);
    for (const char *spec : run) {
        QVERIFY(ElementaryItems::setGraph(g, spec));
        QVERIFY(ElementaryItems::setGraph(fresh, spec));
        kept->compute(true);
        std::unique_ptr<Calculus> once = ElementaryItems::make(keyword);
        once->setGraph(&fresh);
        once->compute(true);
        QCOMPARE(kept->getError(), once->getError());
        // The shapes have to be equal before the loop, which takes its bounds from the fresh item
        // and indexes the kept one with the same i and j.
        QCOMPARE(kept->getNbRows(), once->getNbRows());
        QCOMPARE(kept->getNbCols(), once->getNbCols());
        for (int i = 0; i < once->getNbRows(); ++i)
            for (int j = 0; j < once->getNbCols(); ++j)
                QVERIFY2(kept->value[i][j] == once->value[i][j], spec);
    }
}

QTEST_GUILESS_MAIN(TestExactSets)
#include "tst_exactsets.moc"
