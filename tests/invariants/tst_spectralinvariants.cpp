#include "elementaryitems.h"

#include "invariants/invtools.h"

#include <QtTest>

// Spectral invariants on small graphs, their complements and the orders 0
// and 1, with their tool tips and size labels after success and failure.
class TestSpectralInvariants : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void tooltipsAndLabels_data();
    void tooltipsAndLabels();
    void recoversAfterError_data();
    void recoversAfterError();
    void failedDecomposition();
};

namespace {
// One row per item on one graph, the expected values in the order
// KIRCHHOFF, ENERGY, EE, ALGCONN, HOMOLUMO, CHEMENERGY.
void allItems(const char *graph, bool complement, std::initializer_list<const char *> expected)
{
    static const char *const keywords[] = {"KIRCHHOFF", "ENERGY", "EE", "ALGCONN", "HOMOLUMO", "CHEMENERGY"};
    int k = 0;
    for (const char *e : expected)
        ElementaryItems::addRows(graph, complement, {{keywords[k++], e}});
}
} // namespace

void TestSpectralInvariants::values_data()
{
    ElementaryItems::addColumns();
    for (bool complement : {false, true}) {
        // ALGCONN and HOMOLUMO read eigenvalues that orders 0 and 1 lack: errors.
        allItems("0:", complement, {"error", "0", "0", "error", "error", "0"});
        allItems("1:", complement, {"error", "0", "1", "error", "error", "0"});
    }
    allItems("K2", false, {"1", "2", "3.08616127", "2", "2", "1"});
    allItems("2:", false, {"error", "0", "2", "0", "0", "0"});
    allItems("P3", false, {"4", "2.8284271247", "5.356367113", "1", "1.4142135624", "1.4142135624"});
    allItems("K3", false, {"2", "4", "8.124814981", "3", "3", "2"});
    allItems("5:", false, {"error", "0", "5", "0", "0", "0"});
    ElementaryItems::addRows("P4", false, {{"HOMOLUMO", "1.2360679775"}});
    // An edge and an isolated vertex: disconnected, so no Kirchhoff index and an
    // algebraic connectivity of about 0.
    ElementaryItems::addRows("3:0-1", false, {{"KIRCHHOFF", "error"}, {"ALGCONN", "0"}});
    // Petersen: adjacency spectrum 3, 1 (x5), -2 (x4); Laplacian 0, 2 (x5), 5 (x4).
    allItems("Petersen", false, {"33", "16", "34.2182872", "2", "0", "8"});
    // K32: adjacency spectrum 31, -1 (x31); Laplacian 32 (x31), 0.
    ElementaryItems::addRows("K32", false, {{"KIRCHHOFF", "31"}, {"ENERGY", "62"}, {"ALGCONN", "32"},
                                            {"HOMOLUMO", "0"}, {"CHEMENERGY", "31"}});
    // Complements: K2 from two isolated vertices, three isolated vertices from
    // K3, an edge and an isolated vertex from P3.
    allItems("2:", true, {"1", "2", "3.08616127", "2", "2", "1"});
    allItems("K3", true, {"error", "0", "3", "0", "0", "0"});
    allItems("P3", true, {"error", "2", "4.0861612696", "0", "1", "1"});
}

void TestSpectralInvariants::values()
{
    ElementaryItems::checkRow();
}

void TestSpectralInvariants::tooltipsAndLabels_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("labels");

    QTest::newRow("KIRCHHOFF K2") << "KIRCHHOFF" << "K2" << false << "Kirchhoff" << "1 1";
    QTest::newRow("KIRCHHOFF one vertex") << "KIRCHHOFF" << "1:" << true << "Kirchhoff" << "1 1";
    QTest::newRow("KIRCHHOFF disconnected") << "KIRCHHOFF" << "2K2" << true << "Kirchhoff" << "1 1";
    QTest::newRow("ENERGY K2") << "ENERGY" << "K2" << false << "Energy" << "1 1";
    QTest::newRow("ENERGY empty") << "ENERGY" << "0:" << false << "Energy" << "1 1";
    QTest::newRow("EE K2") << "EE" << "K2" << false << "EE" << "1 1";
    QTest::newRow("ALGCONN K2") << "ALGCONN" << "K2" << false << "ALGCONN" << "1 1";
    QTest::newRow("HOMOLUMO K2") << "HOMOLUMO" << "K2" << false << "HOMOLUMO" << "1 1";
    QTest::newRow("CHEMENERGY K2") << "CHEMENERGY" << "K2" << false << "ChemEnergy" << "1 1";
    const char *const tooFew = "Undefined for fewer than 2 vertices";
    QTest::newRow("ALGCONN empty") << "ALGCONN" << "0:" << true << tooFew << "NA NA";
    QTest::newRow("ALGCONN one vertex") << "ALGCONN" << "1:" << true << tooFew << "NA NA";
    QTest::newRow("HOMOLUMO empty") << "HOMOLUMO" << "0:" << true << tooFew << "NA NA";
    QTest::newRow("HOMOLUMO one vertex") << "HOMOLUMO" << "1:" << true << tooFew << "NA NA";
}

void TestSpectralInvariants::tooltipsAndLabels()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(bool, error);
    QFETCH(QString, tooltip);
    QFETCH(QString, labels);
    Graph g(QStringLiteral("tips"), false);
    QVERIFY(ElementaryItems::setGraph(g, graph));
    auto item = ElementaryItems::make(keyword);
    item->setGraph(&g);
    QVERIFY(item->compute(true));
    QCOMPARE(item->getError(), error);
    QCOMPARE(item->getToolTipText(), tooltip);
    QCOMPARE(item->getSRows() + " " + item->getSCols(), labels);
}

void TestSpectralInvariants::recoversAfterError_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("badGraph");
    QTest::addColumn<double>("onK3");
    QTest::newRow("KIRCHHOFF") << "KIRCHHOFF" << "2K2" << 2.0;
    QTest::newRow("ALGCONN") << "ALGCONN" << "1:" << 3.0;
    QTest::newRow("HOMOLUMO") << "HOMOLUMO" << "0:" << 3.0;
}

// An error on one graph leaves nothing behind: the next graph gives a 1 x 1
// value, a clear error flag and the labels "1".
void TestSpectralInvariants::recoversAfterError()
{
    QFETCH(QString, keyword);
    QFETCH(QString, badGraph);
    QFETCH(double, onK3);
    Graph g(QStringLiteral("recover"), false);
    auto item = ElementaryItems::make(keyword);
    item->setGraph(&g);
    QVERIFY(ElementaryItems::setGraph(g, badGraph));
    QVERIFY(item->compute(true));
    QVERIFY(item->getError());
    QCOMPARE(item->getNbRows(), 0);
    QVERIFY(ElementaryItems::setGraph(g, "K3"));
    QVERIFY(item->compute(true));
    QVERIFY(!item->getError());
    QCOMPARE(item->getNbRows(), 1);
    QCOMPARE(item->getNbCols(), 1);
    QCOMPARE(item->getSRows(), QString("1"));
    QCOMPARE(item->getSCols(), QString("1"));
    QVERIFY(qAbs(item->value[0][0] - onK3) < 1e-6);
}

// A decomposition that reports failure (here on a NaN entry) reaches the
// items as a failed spectrum, never as eigenvalues.
void TestSpectralInvariants::failedDecomposition()
{
    QVector<QVector<double> > m(32, QVector<double>(32, 0.0));
    QVector<double> lambda;
    QVERIFY(InvTools::spectrum(m, 3, lambda));
    QCOMPARE(lambda.size(), 3);
    m[0][1] = m[1][0] = std::nan("");
    QVERIFY(!InvTools::spectrum(m, 3, lambda));
}

QTEST_GUILESS_MAIN(TestSpectralInvariants)
#include "tst_spectralinvariants.moc"
