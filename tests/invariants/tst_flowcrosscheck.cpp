/*
 * Works out resistances and currents from the graph Laplacian and compares the flow items with
 * them entry by entry. A Network holds the adjacency and, after solve(), the pseudo-inverse that
 * its other methods read, so solve() has to run after the last edge is set. The first test wraps
 * these methods in want(i, j) functions and passes them with an item to check(), which returns an
 * empty string on agreement. The second needs no solve(): it compares with tree distances and a
 * formula.
 */
#include "elementaryitems.h"
#include "valuecheck.h"

#include <Eigen/Dense>

#include <QtTest>

#include <cmath>
#include <functional>
#include <random>

// The resistance items against the Laplacian pseudo-inverse L+ (Eigen's
// symmetric eigen-decomposition, eigenvalues near 0 left out) on random
// connected graphs of orders 2 to 32: resistance distances, throughputs, and
// the currents (L+_ls - L+_lt) - (L+_ms - L+_mt) that intensity, dissipation
// and expected path length add up; expected path lengths on random trees and
// complete graphs against their closed forms.
class TestFlowCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void randomConnectedGraphs();
    void treesAndCompleteGraphs();
};

namespace {

struct Network {
    int n = 0;
    bool adj[32][32] = {};
    Eigen::MatrixXd pinv;

    void solve()
    {
        Eigen::MatrixXd lap = Eigen::MatrixXd::Zero(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (adj[i][j]) {
                    lap(i, j) = -1;
                    lap(i, i) += 1;
                }
        // The solver reads the lower triangle of lap only, which is enough because adj, and so
        // lap, is symmetric.
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(lap);
        pinv = Eigen::MatrixXd::Zero(n, n);
        // The Laplacian of a connected graph has exactly one eigenvalue 0, which has no inverse
        // and is skipped. The others lie well above the limit: up to order 32 the smallest
        // possible, on a path, is about 0.0096.
        for (int k = 0; k < n; ++k)
            if (eig.eigenvalues()(k) > 1e-9)
                pinv += eig.eigenvectors().col(k) * eig.eigenvectors().col(k).transpose() / eig.eigenvalues()(k);
    }
    // For a single edge, L+ is 0.25 on the diagonal and -0.25 beside it, so the resistance is 0.25
    // + 0.25 + 0.5 = 1.
    double resistance(int i, int j) const { return pinv(i, i) + pinv(j, j) - 2 * pinv(i, j); }
    // The potential difference between l and m when one unit enters at s and leaves at t. With
    // unit resistances this is the current, provided l-m is an edge. Its sign turns with the order
    // of l and m, so the sums take absolute values.
    double current(int l, int m, int s, int t) const
    {
        return (pinv(l, s) - pinv(l, t)) - (pinv(m, s) - pinv(m, t));
    }
    // Sum over pairs s < t of f(|current through lm|).
    double edgeSum(int l, int m, const std::function<double(double)> &f) const
    {
        double sum = 0;
        for (int s = 0; s < n; ++s)
            for (int t = s + 1; t < n; ++t)
                sum += f(std::abs(current(l, m, s, t)));
        return sum;
    }
    double expectedLength(int s, int t) const
    {
        double sum = 0;
        for (int l = 0; l < n; ++l)
            for (int m = 0; m < l; ++m)
                if (adj[l][m])
                    sum += std::abs(current(l, m, s, t));
        return sum;
    }
};

QString check(Calculus &item, Graph &g, int rows, int cols, const std::function<double(int, int)> &want)
{
    item.setGraph(&g);
    return ValueCheck::checkItem(item, false, rows, cols, want, 1e-8);
}

// Joins v to one of the vertices 0 to v - 1, which gives n - 1 edges and a connected graph without
// cycles, provided adj starts empty.
void randomTree(std::mt19937 &rng, Network &net)
{
    for (int v = 1; v < net.n; ++v) {
        const int p = std::uniform_int_distribution<int>(0, v - 1)(rng);
        net.adj[v][p] = net.adj[p][v] = true;
    }
}

} // namespace

void TestFlowCrossCheck::randomConnectedGraphs()
{
    std::mt19937 rng(23);
    int checked = 0;
    // Orders 2 to 12 one by one, then 16, 20, 24, 28 and 32: 11 + 5 = 16 orders, the factor in the
    // final count.
    for (int n = 2; n <= 32; n += (n < 12 ? 1 : 4))
        for (int round = 0; round < 3; ++round) {
            Network net;
            net.n = n;
            // The tree makes the graph connected whatever p is; the pairs drawn below can only add
            // edges.
            randomTree(rng, net);
            const double p = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p)
                        net.adj[i][j] = net.adj[j][i] = true;
            net.solve();
            Graph g(QStringLiteral("random"), false);
            ElementaryItems::setFromMatrix(g, n, net.adj);
            const QString where = QStringLiteral("order %1 round %2: ").arg(n).arg(round);
            // f is copied into the returned function because a call such as edgeValue(abs) passes
            // a temporary std::function. net is held by reference and has to outlive the cases.
            const auto edgeValue = [&](const std::function<double(double)> &f) {
                return [&net, f](int i, int j) { return net.adj[i][j] ? net.edgeSum(i, j, f) : 0.0; };
            };
            // edgeSum() already hands over the absolute value, so the identity is enough.
            const auto abs = [](double c) { return c; };
            const auto square = [](double c) { return c * c; };
            const auto rowSum = [&](const std::function<double(int, int)> &entry) {
                return [&net, entry](int v, int) {
                    double sum = 0;
                    for (int u = 0; u < net.n; ++u)
                        sum += entry(v, u);
                    return sum;
                };
            };
            const auto resistance = [&](int i, int j) { return i == j ? 0.0 : net.resistance(i, j); };
            const auto elpath = [&](int i, int j) { return i == j ? 0.0 : net.expectedLength(i, j); };
            struct Case {
                const char *keyword;
                int cols;
                std::function<double(int, int)> want;
            };
            const Case cases[] = {
                {"RESISTANCE", n, resistance},
                {"NTHROUGHPUT", 1, rowSum(resistance)},
                {"INTENSITY", n, edgeValue(abs)},
                {"RWBETWEENNESS", n, edgeValue(abs)},
                {"DISSIPATION", n, edgeValue(square)},
                {"NDISSIPATION", 1, rowSum(edgeValue(square))},
                {"ELPATH", n, elpath},
            };
            for (const Case &c : cases) {
                auto item = ElementaryItems::make(c.keyword);
                const QString problem = check(*item, g, n, c.cols, c.want);
                QVERIFY2(problem.isEmpty(), qPrintable(where + c.keyword + " " + problem));
            }
            // Unordered pairs, so s-t and t-s count once: a complete graph of 5 vertices would
            // give 10 * 1.6 = 16.
            double total = 0;
            for (int s = 0; s < n; ++s)
                for (int t = s + 1; t < n; ++t)
                    total += net.expectedLength(s, t);
            auto rwindex = ElementaryItems::make("RWINDEX");
            const QString problem = check(*rwindex, g, 1, 1, [total](int, int) { return total; });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "RWINDEX " + problem));
            ++checked;
        }
    QCOMPARE(checked, 16 * 3);
}

void TestFlowCrossCheck::treesAndCompleteGraphs()
{
    std::mt19937 rng(231);
    auto elpath = ElementaryItems::make("ELPATH");
    for (int n : {2, 5, 13, 32}) {
        Network tree;
        tree.n = n;
        randomTree(rng, tree);
        // Filled with 1000 where there is no edge: more than the longest possible tree path, 31,
        // and small enough to add two without overflow.
        int d[32][32];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                d[i][j] = i == j ? 0 : (tree.adj[i][j] ? 1 : 1000);
        // Floyd-Warshall: k has to be the outermost loop, so that after its round the entries
        // allow for detours through the vertices 0 to k.
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
        Graph g(QStringLiteral("tree"), false);
        ElementaryItems::setFromMatrix(g, n, tree.adj);
        // In a tree the current has a single route and each edge on it carries 1, so the expected
        // length is the distance.
        QString problem = check(*elpath, g, n, n, [&](int i, int j) { return double(d[i][j]); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("tree of order %1: ").arg(n) + problem));

        Network complete;
        complete.n = n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                complete.adj[i][j] = i != j;
        Graph k(QStringLiteral("complete"), false);
        ElementaryItems::setFromMatrix(k, n, complete.adj);
        // The edge i-j carries 2/n, and the 2(n - 2) edges from i and j to the other vertices
        // carry 1/n each, together 2(n - 1)/n. For n = 5 that is 0.4 + 6 * 0.2 = 1.6.
        problem = check(*elpath, k, n, n, [n](int i, int j) { return i == j ? 0.0 : 2.0 * (n - 1) / n; });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("K%1: ").arg(n) + problem));
    }
}

QTEST_MAIN(TestFlowCrossCheck)
#include "tst_flowcrosscheck.moc"
