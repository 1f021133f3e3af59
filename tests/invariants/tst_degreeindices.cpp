#include "elementaryitems.h"

#include <QtTest>

// Degree-based indices on small graphs, their complements and the orders 0 and 1.
class TestDegreeIndices : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void tooltipsAndLabels_data();
    void tooltipsAndLabels();
};

namespace {
// One row per index on one graph, the expected values in the order
// PLATT, RANDIC, ZAGREBM1, ZAGREBM2, GA, ABC, IRRDIV, IRRMULT.
void allIndices(const char *graph, bool complement, std::initializer_list<const char *> expected)
{
    static const char *const keywords[] = {"PLATT", "RANDIC", "ZAGREBM1", "ZAGREBM2",
                                           "GA",    "ABC",    "IRRDIV",   "IRRMULT"};
    int k = 0;
    for (const char *e : expected) {
        ElementaryItems::addRows(graph, complement, {{keywords[k], e}});
        ++k;
    }
}
} // namespace

void TestDegreeIndices::values_data()
{
    ElementaryItems::addColumns();
    allIndices("0:", false, {"0", "0", "0", "0", "0", "0", "error", "error"});
    allIndices("0:", true, {"0", "0", "0", "0", "0", "0", "error", "error"});
    allIndices("1:", false, {"0", "0", "0", "0", "0", "0", "0", "0"});
    allIndices("1:", true, {"0", "0", "0", "0", "0", "0", "0", "0"});
    allIndices("3:", false, {"0", "0", "0", "0", "0", "0", "0", "0"});
    allIndices("K2", false, {"0", "1", "2", "1", "1", "0", "0", "0"});
    allIndices("P3", false, {"2", "1.414213562", "6", "4", "1.885618083", "1.414213562", "3.333333333", "0.3333333333"});
    allIndices("4:0-1,1-2", false, {"2", "1.414213562", "6", "4", "1.885618083", "1.414213562", "3.5", "0.5"});
    allIndices("K1,3", false, {"6", "1.732050808", "12", "9", "2.598076211", "2.449489743", "8.25", "0.25"});
    allIndices("P4", false, {"4", "1.914213562", "10", "8", "2.885618083", "2.121320344", "1.25", "4.25"});
    allIndices("K3", false, {"6", "1.5", "12", "12", "3", "2.121320344", "0", "0"});
    allIndices("4:0-1,0-2,0-3,1-2,1-3", false,
               {"16", "1.966326495", "26", "33", "4.919183588", "3.495093791", "2.25", "8.25"});
    allIndices("C5", false, {"10", "2.5", "20", "20", "5", "3.535533906", "0", "0"});
    // Complements: P4 is self-complementary; K1,3 turns into K3 and an isolated
    // vertex; K4 minus an edge into that edge and two isolated vertices.
    allIndices("P4", true, {"4", "1.914213562", "10", "8", "2.885618083", "2.121320344", "1.25", "4.25"});
    allIndices("K1,3", true, {"6", "1.5", "12", "12", "3", "2.121320344", "0.25", "0.25"});
    allIndices("4:0-1,0-2,0-3,1-2,1-3", true, {"0", "1", "2", "1", "1", "0", "0.25", "0.25"});
    // Regular graphs: GA equals the number of edges and both irregularities vanish.
    ElementaryItems::addRows("Petersen", false, {{"GA", "15"}, {"IRRDIV", "0"}, {"IRRMULT", "0"}});
    ElementaryItems::addRows("K32", false, {{"GA", "496"}, {"IRRDIV", "0"}, {"IRRMULT", "0"}, {"ZAGREBM1", "30752"}});
}

void TestDegreeIndices::values()
{
    ElementaryItems::checkRow();
}

void TestDegreeIndices::tooltipsAndLabels_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("GA stores its name") << "GA" << "K2" << "GA";
    QTest::newRow("GA on the empty graph") << "GA" << "0:" << "GA";
    QTest::newRow("PLATT stores nothing") << "PLATT" << "K2" << "";
    // The irregularities fail without a message and keep their labels.
    QTest::newRow("IRRDIV error") << "IRRDIV" << "0:" << "";
    QTest::newRow("IRRMULT error") << "IRRMULT" << "0:" << "";
}

// Tool tips and size labels, then a second graph: an error leaves nothing
// behind and the value is again 1 x 1.
void TestDegreeIndices::tooltipsAndLabels()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(QString, tooltip);
    Graph g(QStringLiteral("tips"), false);
    auto item = ElementaryItems::make(keyword);
    item->setGraph(&g);
    QVERIFY(ElementaryItems::setGraph(g, graph));
    QVERIFY(item->compute(true));
    QCOMPARE(item->getToolTipText(), tooltip);
    QCOMPARE(item->getSRows() + " " + item->getSCols(), QString("1 1"));
    QVERIFY(ElementaryItems::setGraph(g, "P3"));
    QVERIFY(item->compute(true));
    QVERIFY(!item->getError());
    QCOMPARE(item->getNbRows(), 1);
    QCOMPARE(item->getNbCols(), 1);
}

QTEST_GUILESS_MAIN(TestDegreeIndices)
#include "tst_degreeindices.moc"
