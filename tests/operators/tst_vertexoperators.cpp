// MOMENT and NODEIMPACT: values against direct computations, the error cases,
// NODEIMPACT's working graph under a forced counter collision, and both
// computed in a worker thread without a widget.
#include "fixedvalue.h"
#include "graphfixtures.h"

#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "operators/opernodeimpact.h"

#include <QtTest>

#include <memory>
#include <thread>

using ItemKit::Matrix;
using ItemKit::column;
using ItemKit::number;
using ItemKit::row;

namespace {
// Breadth-first distances of g, 1e12 when unreached.
Matrix distances(const Graph &g)
{
    const int n = g.getNbNodes();
    Matrix d(n, QVector<double>(n, 1e12));
    for (int s = 0; s < n; ++s) {
        QVector<int> queue{s};
        d[s][s] = 0;
        for (int h = 0; h < queue.size(); ++h)
            for (int v = 0; v < n; ++v)
                if (g.edge(queue[h], v) && d[s][v] == 1e12) {
                    d[s][v] = d[s][queue[h]] + 1;
                    queue.append(v);
                }
    }
    return d;
}

// The value of a fresh item of the keyword on g, or NaN when it fails.
double plainValue(const QString &keyword, Graph &g)
{
    std::unique_ptr<Calculus> item = makeItem(keyword);
    const ItemKit::Outcome out = ItemKit::computeOn(*item, g);
    item->setGraph(nullptr);
    return out.error ? std::nan("") : out.value[0][0];
}

// v(G - i) - v(G) for every vertex, G - i as the graph model removes i.
Matrix directImpact(const QString &keyword, Graph &g)
{
    const double base = plainValue(keyword, g);
    Matrix out;
    for (int i = 0; i < g.getNbNodes(); ++i) {
        std::unique_ptr<Graph> minus(g.clone());
        minus->remNode(i);
        out.append(QVector<double>{plainValue(keyword, *minus) - base});
    }
    return out;
}
} // namespace

class TestVertexOperators : public QObject
{
    Q_OBJECT

private slots:
    void moment_data();
    void moment();
    void momentEdgeCases();
    void momentCrossCheck();
    void nodeImpact_data();
    void nodeImpact();
    void nodeImpactRefusals();
    void nodeImpactArgumentFailsWithoutAVertex();
    void nodeImpactSmallGraphs();
    void nodeImpactCounterCollision_data();
    void nodeImpactCounterCollision();
    void nodeImpactOfWiener_data();
    void nodeImpactOfWiener();
    void nodeImpactOfWienerFailsOnACutVertex();
    void workerThread();
};

void TestVertexOperators::moment_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<bool>("weighted");
    QTest::addColumn<Matrix>("weights");
    QTest::addColumn<Matrix>("expected");
    QTest::newRow("P3 degrees") << "P3" << false << Matrix() << column({4, 2, 4});
    QTest::newRow("P3 unit weights") << "P3" << true << column({1, 1, 1}) << column({3, 2, 3});
    QTest::newRow("P3 row falls back") << "P3" << true << row({1, 1, 1}) << column({4, 2, 4});
    QTest::newRow("P3 short column falls back") << "P3" << true << column({1, 1}) << column({4, 2, 4});
    QTest::newRow("C5 weights") << "C5" << true << column({1, 0, 0, 0, 2}) << column({2, 5, 6, 4, 1});
    QTest::newRow("K1") << "K1" << false << Matrix() << number(0);
    QTest::newRow("empty graph") << "empty0" << false << Matrix() << Matrix();
}

void TestVertexOperators::moment()
{
    QFETCH(QString, graph);
    QFETCH(bool, weighted);
    QFETCH(Matrix, weights);
    QFETCH(Matrix, expected);
    std::unique_ptr<Graph> g = ItemKit::makeGraph(graph);
    std::unique_ptr<Calculus> op = makeItem("MOMENT");
    FixedValue w("W");
    w.set(weights, "n", "1");
    const ItemKit::Outcome out = weighted ? evaluate(*g, *op, {&w}) : evaluate(*g, *op, {});
    QVERIFY(!out.error);
    QCOMPARE(out.rows, expected.size());
    QCOMPARE(out.cols, 1);
    QCOMPARE(ItemKit::compare(out.value, expected, 0), QString());
    QCOMPARE(out.sRows, QString("n"));
    QCOMPARE(out.sCols, QString("1"));
    QCOMPARE(out.toolTip, QString("MOMENT"));
}

void TestVertexOperators::momentEdgeCases()
{
    std::unique_ptr<Calculus> op = makeItem("MOMENT");
    QCOMPARE(op->getSRows(), QString("n"));
    QCOMPARE(op->getSCols(), QString("1"));
    QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
    QVERIFY(!op->setArg2(op.get()));
    // Disconnected: an error with no value and the labels kept; the next
    // connected graph computes afresh.
    std::unique_ptr<Graph> g = ItemKit::makeGraph("2K2");
    ItemKit::Outcome out = evaluate(*g, *op, {});
    QCOMPARE(checkFailureKeepingLabels(out, "n", "1", "Disconnected graph"), QString());
    g = ItemKit::makeGraph("P3");
    out = evaluate(*g, *op, {});
    QVERIFY(!out.error);
    QCOMPARE(out.value, column({4, 2, 4}));
    QCOMPARE(out.toolTip, QString("MOMENT"));
    QCOMPARE(ItemKit::checkComplement([] { return BuildCalculus::makeCalculus("MOMENT", false); }, "P4"), QString());
}

void TestVertexOperators::momentCrossCheck()
{
    std::unique_ptr<Calculus> op = makeItem("MOMENT");
    Graph g(QStringLiteral("random"), false);
    for (int order : {2, 7, 13, 32})
        for (int round = 0; round < 5; ++round) {
            g.randomGraph(order);
            for (int i = 1; i < order; ++i) // a spanning path keeps it connected
                g.addEdge(i - 1, i);
            const Matrix d = distances(g);
            Matrix expected;
            for (int u = 0; u < order; ++u) {
                double m = 0;
                for (int v = 0; v < order; ++v) {
                    int deg = 0;
                    for (int x = 0; x < order; ++x)
                        deg += g.edge(v, x);
                    if (v != u)
                        m += d[u][v] * deg;
                }
                expected.append(QVector<double>{m});
            }
            const ItemKit::Outcome out = evaluate(g, *op, {});
            QVERIFY(!out.error);
            QCOMPARE(out.value, expected);
        }
}

void TestVertexOperators::nodeImpact_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<Matrix>("expected");
    QTest::newRow("SIZE on P4") << "SIZE" << "P4" << column({-1, -2, -2, -1});
    QTest::newRow("ORDER on C5") << "ORDER" << "C5" << column({-1, -1, -1, -1, -1});
    QTest::newRow("TRIANGLES on the diamond") << "TRIANGLES" << "diamond" << column({-1, -2, -2, -1});
    QTest::newRow("DEGMAX on the star") << "DEGMAX" << "star5" << column({-5, -1, -1, -1, -1, -1});
}

void TestVertexOperators::nodeImpact()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(Matrix, expected);
    std::unique_ptr<Graph> g = ItemKit::makeGraph(graph);
    std::unique_ptr<Calculus> arg = makeItem(keyword);
    std::unique_ptr<Calculus> op = makeItem("NODEIMPACT");
    const ItemKit::Outcome out = evaluate(*g, *op, {arg.get()});
    QVERIFY(!out.error);
    QCOMPARE(out.value, expected);
    QCOMPARE(out.value, directImpact(keyword, *g));
    QCOMPARE(out.sRows, QString("n"));
    QCOMPARE(out.sCols, QString("1"));
    QCOMPARE(out.toolTip, QString("NODEIMPACT"));
    QCOMPARE(op->formula(), QString("NODEIMPACT(%1(G))").arg(keyword));
    // The argument ends on the graph with its value there.
    QCOMPARE(arg->getGraph(), g.get());
    QCOMPARE(arg->getValue(1), plainValue(keyword, *g));
}

void TestVertexOperators::nodeImpactRefusals()
{
    std::unique_ptr<Graph> g = ItemKit::makeGraph("P4");
    std::unique_ptr<Calculus> op = makeItem("NODEIMPACT");
    QVERIFY(!op->setArg2(op.get()));
    evaluate(*g, *op, {});
    QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());
    FixedValue empty;
    empty.set(number(1), "1", "1", 0, 1);
    evaluate(*g, *op, {&empty});
    QCOMPARE(ItemKit::checkErrorState(*op, "Argument error"), QString());
    std::unique_ptr<Calculus> degrees = makeItem("DEGREES");
    evaluate(*g, *op, {degrees.get()});
    QCOMPARE(ItemKit::checkErrorState(*op, "NODEIMPACT needs an invariant value as argument"), QString());
    std::unique_ptr<Calculus> size = makeItem("SIZE");
    std::unique_ptr<Calculus> max = makeItem("MAX");
    max->setArg1(size.get());
    size->setGraph(g.get());
    size->compute(true);
    evaluate(*g, *op, {max.get()});
    QVERIFY(!max->getError());
    QCOMPARE(ItemKit::checkErrorState(*op, "NODEIMPACT needs an invariant value as argument"), QString());
}

void TestVertexOperators::nodeImpactArgumentFailsWithoutAVertex()
{
    // PATH fails on the disconnected P3 - 1.
    std::unique_ptr<Graph> g = ItemKit::makeGraph("P3");
    std::unique_ptr<Calculus> path = makeItem("PATH");
    std::unique_ptr<Calculus> op = makeItem("NODEIMPACT");
    const ItemKit::Outcome out = evaluate(*g, *op, {path.get()});
    QCOMPARE(checkFailureKeepingLabels(out, "n", "1", "The argument fails without some vertex"), QString());
    QCOMPARE(path->getGraph(), g.get());
    QVERIFY(!path->getError());
    QCOMPARE(path->getValue(1), 1.0);
}

void TestVertexOperators::nodeImpactSmallGraphs()
{
    std::unique_ptr<Calculus> order = makeItem("ORDER");
    std::unique_ptr<Calculus> op = makeItem("NODEIMPACT");
    std::unique_ptr<Graph> g = ItemKit::makeGraph("K1");
    ItemKit::Outcome out = evaluate(*g, *op, {order.get()});
    QVERIFY(!out.error);
    QCOMPARE(out.value, number(-1));
    g = ItemKit::makeGraph("empty0");
    out = evaluate(*g, *op, {order.get()});
    QVERIFY(!out.error);
    QCOMPARE(out.rows, 0);
    QCOMPARE(out.cols, 1);
    QCOMPARE(order->getGraph(), g.get());
}

void TestVertexOperators::nodeImpactCounterCollision_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<double>("onC6");
    QTest::newRow("SIZE") << "SIZE" << -2.0;
    QTest::newRow("WIENER") << "WIENER" << -7.0;
}

void TestVertexOperators::nodeImpactCounterCollision()
{
    QFETCH(QString, keyword);
    QFETCH(double, onC6);
    // The working graph and the graphs K and H start from the same counter
    // (same seed, the same draws before them), so their counters can be
    // steered onto each other's keys.
    qvn_srand(77);
    qvn_qrand();
    qvn_qrand();
    Graph k(QStringLiteral("K"), false);
    const int start = k.getID();
    qvn_srand(77);
    std::unique_ptr<operNODEIMPACT> op(new operNODEIMPACT(false));
    QCOMPARE(op->workingGraph()->getID(), start);
    qvn_srand(77);
    qvn_qrand();
    qvn_qrand();
    Graph h(QStringLiteral("H"), false);
    QCOMPARE(h.getID(), start);

    // The argument last computed on K's C5, whose copy moved K's counter by
    // one, as the working graph's copy of the item's graph will: the first
    // forced computation on the working graph meets the argument's key.
    std::unique_ptr<Graph> c5 = ItemKit::makeGraph("C5");
    k.copy(c5.get());
    std::unique_ptr<Calculus> size = makeItem(keyword);
    size->setGraph(&k);
    QVERIFY(size->compute(true));
    QCOMPARE(size->getCachedID(), start + 1);
    std::unique_ptr<Graph> g = ItemKit::makeGraph("C6");
    op->setArg1(size.get());
    size->setGraph(g.get());
    op->setGraph(g.get());
    QVERIFY(op->compute(true));
    QVERIFY(!op->getError());
    QCOMPARE(op->getValueMatrix(), Matrix(6, QVector<double>{onC6}));
    QCOMPARE(size->getValue(1), plainValue(keyword, *g));

    // How far one computation on six vertices moves the working graph.
    const int before = op->workingGraph()->getID();
    g->addEdge(0, 0);
    QVERIFY(op->compute(true));
    const int moves = op->workingGraph()->getID() - before;

    // Back on the graph H, whose counter equals the key the working graph
    // leaves in SIZE: SIZE must still end with its value on H.
    std::unique_ptr<Graph> k6 = ItemKit::makeGraph("K6");
    h.copy(k6.get());
    const int key = op->workingGraph()->getID() + moves;
    QVERIFY(h.getID() < key);
    while (h.getID() != key)
        h.addEdge(0, 0);
    op->setGraph(&h);
    size->setGraph(&h);
    QVERIFY(op->compute(true));
    QVERIFY(!op->getError());
    // K6: 15 edges and Wiener index 15; K5: 10 each.
    QCOMPARE(op->getValueMatrix(), Matrix(6, QVector<double>{-5}));
    QCOMPARE(size->getGraph(), &h);
    QCOMPARE(size->getValue(1), 15.0);
    size->setGraph(nullptr);
    op->setGraph(nullptr);
}

void TestVertexOperators::nodeImpactOfWiener_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<Matrix>("expected");
    QTest::newRow("triangle") << "K3" << column({-2, -2, -2});
    QTest::newRow("C4") << "C4" << column({-4, -4, -4, -4});
    QTest::newRow("Petersen") << "Petersen" << Matrix();
    QTest::newRow("diamond") << "diamond" << Matrix();
    QTest::newRow("K3,3") << "K3,3" << Matrix();
    QTest::newRow("C6") << "C6" << Matrix();
}

void TestVertexOperators::nodeImpactOfWiener()
{
    QFETCH(QString, graph);
    QFETCH(Matrix, expected);
    std::unique_ptr<Graph> g = ItemKit::makeGraph(graph);
    std::unique_ptr<Calculus> wiener = makeItem("WIENER"), op = makeItem("NODEIMPACT");
    const ItemKit::Outcome out = evaluate(*g, *op, {wiener.get()});
    QVERIFY(!out.error);
    if (!expected.isEmpty())
        QCOMPARE(out.value, expected);
    // W(G - v) - W(G) from plain breadth-first distances.
    auto wienerOf = [](const Graph &h) {
        const Matrix d = distances(h);
        double w = 0;
        for (int i = 0; i < d.size(); ++i)
            for (int j = i + 1; j < d.size(); ++j)
                w += d[i][j];
        return w;
    };
    Matrix direct;
    for (int v = 0; v < g->getNbNodes(); ++v) {
        std::unique_ptr<Graph> minus(g->clone());
        minus->remNode(v);
        direct.append(QVector<double>{wienerOf(*minus) - wienerOf(*g)});
    }
    QCOMPARE(out.value, direct);
    QCOMPARE(wiener->getValue(1), wienerOf(*g));
}

void TestVertexOperators::nodeImpactOfWienerFailsOnACutVertex()
{
    std::unique_ptr<Graph> g = ItemKit::makeGraph("P3");
    std::unique_ptr<Calculus> wiener = makeItem("WIENER"), op = makeItem("NODEIMPACT");
    const ItemKit::Outcome out = evaluate(*g, *op, {wiener.get()});
    QCOMPARE(checkFailureKeepingLabels(out, "n", "1", "The argument fails without some vertex"), QString());
    QCOMPARE(wiener->getGraph(), g.get());
    QVERIFY(!wiener->getError());
    QCOMPARE(wiener->getValue(1), 4.0);
}

void TestVertexOperators::workerThread()
{
    Matrix impact, moment, inverse;
    bool failed = true;
    std::thread worker([&] {
        std::unique_ptr<Graph> g(new Graph(QStringLiteral("worker"), false));
        GraphFixtures::load(*g, QStringLiteral("Petersen"));
        std::unique_ptr<Calculus> size = makeItem("SIZE"), op = makeItem("NODEIMPACT"), mom = makeItem("MOMENT"),
                                  lap = makeItem("ADJACENCY"), add = makeItem("SLLAPLACIANOF"),
                                  inv = makeItem("INVERT");
        op->setArg1(size.get());
        add->setArg1(lap.get());
        inv->setArg1(add.get());
        for (Calculus *c : {size.get(), op.get(), mom.get(), lap.get(), add.get(), inv.get()})
            c->setGraph(g.get());
        g->changeBest();
        for (Calculus *c : {size.get(), op.get(), mom.get(), lap.get(), add.get(), inv.get()})
            c->compute(true);
        failed = op->getError() || mom->getError() || inv->getError();
        impact = op->getValueMatrix();
        moment = mom->getValueMatrix();
        inverse = inv->getValueMatrix();
    });
    worker.join();
    QVERIFY(!failed);
    QCOMPARE(impact, Matrix(10, QVector<double>{-3}));
    // The Petersen graph: 3 at distance 1, 6 at distance 2, every degree 3.
    QCOMPARE(moment, Matrix(10, QVector<double>{45}));
    QCOMPARE(inverse.size(), 10);
}

QTEST_GUILESS_MAIN(TestVertexOperators)
#include "tst_vertexoperators.moc"
