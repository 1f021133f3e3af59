/*
 * Draws random graphs and compares each elementary item, entry by entry, with a reference value
 * worked out here. Every vertex pair goes either to a direct or to an inverse bit-set graph, while
 * the shared Graph receives the direct edges only. Even rounds compare the plain items with the
 * direct graph, odd rounds the inverted items with the inverse one. The items are made once and
 * keep pointing to the same Graph, so state left from earlier rounds is tested too.
 */
#include "elementaryitems.h"

#include "graph/utils.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

// Every elementary invariant on a few hundred random graphs of orders 2 to 32
// (half of them through the complement option), against values computed here
// from the definitions: bit-set degrees and subgraph counts, and eigenvalues
// by Householder reduction and Sturm bisection, a method unrelated to the
// Jacobi rotations the items use.
class TestElementaryCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void randomGraphs();
};

namespace {
using Matrix = QVector<QVector<double> >;

// Bit j of adj[i] is set when i and j are joined. The rows are kept symmetric with clear
// diagonals, and 32 bits limit the order to 32.
struct Reference {
    int n = 0;
    quint32 adj[32] = {};

    bool edge(int i, int j) const { return (adj[i] >> j) & 1u; }
    int degree(int v) const { return qPopulationCount(adj[v]); }
};

Matrix square(int n)
{
    return Matrix(n, QVector<double>(n, 0.0));
}

// Eigenvalues of a symmetric matrix, in decreasing order.
QVector<double> referenceEigenvalues(Matrix a)
{
    const int n = a.size();
    // Householder reduction to tridiagonal form: A <- H A H, H = I - 2 w w^T.
    for (int k = 0; k + 2 < n; ++k) {
        double norm = 0;
        for (int i = k + 1; i < n; ++i)
            norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        // The column is already zero below the diagonal, so there is nothing to reflect and
        // dividing by the norm would fail.
        if (norm < 1e-300)
            continue;
        QVector<double> w(n, 0.0);
        // Taking the sign opposite to the leading entry makes the subtraction below add
        // magnitudes, which avoids cancellation. A column (3, 4) has norm 5 and alpha -5, so w
        // starts as (8, 4) and the column becomes (-5, 0).
        const double alpha = a[k + 1][k] > 0 ? -norm : norm;
        for (int i = k + 1; i < n; ++i)
            w[i] = a[i][k];
        w[k + 1] -= alpha;
        double wn = 0;
        for (int i = k + 1; i < n; ++i)
            wn += w[i] * w[i];
        wn = std::sqrt(wn);
        if (wn < 1e-300)
            continue;
        for (int i = k + 1; i < n; ++i)
            w[i] /= wn;
        // The whole product is gathered before a changes, since the update below overwrites the
        // rows it reads.
        QVector<double> wa(n, 0.0); // w^T A
        for (int j = 0; j < n; ++j)
            for (int i = k + 1; i < n; ++i)
                wa[j] += w[i] * a[i][j];
        for (int i = k + 1; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[i][j] -= 2 * w[i] * wa[j];
        // This must read the matrix already multiplied from the left. Using the old entries would
        // not give H A H, and the eigenvalues would change.
        QVector<double> aw(n, 0.0); // A w
        for (int i = 0; i < n; ++i)
            for (int j = k + 1; j < n; ++j)
                aw[i] += a[i][j] * w[j];
        for (int i = 0; i < n; ++i)
            for (int j = k + 1; j < n; ++j)
                a[i][j] -= 2 * aw[i] * w[j];
    }
    QVector<double> d(n), e(n, 0.0);
    double bound = 0;
    for (int i = 0; i < n; ++i) {
        d[i] = a[i][i];
        if (i + 1 < n)
            e[i] = a[i][i + 1];
    }
    // Gershgorin bound: no eigenvalue exceeds the largest absolute row sum of the tridiagonal
    // matrix.
    for (int i = 0; i < n; ++i)
        bound = std::max(bound, std::abs(d[i]) + std::abs(e[i]) + (i > 0 ? std::abs(e[i - 1]) : 0.0));
    // Number of eigenvalues below x, by the signs of the LDL^T pivots of T - x I.
    const auto below = [&](double x) {
        int count = 0;
        double q = 1;
        for (int i = 0; i < n; ++i) {
            q = d[i] - x - (i > 0 ? e[i - 1] * e[i - 1] / q : 0.0);
            // A zero pivot would be divided by in the next step, so it becomes a tiny negative
            // one. For a single edge and x = 0 the pivots are -1e-300 and then about 1e300, which
            // counts one eigenvalue below 0, the expected -1.
            if (q == 0)
                q = -1e-300;
            if (q < 0)
                ++count;
        }
        return count;
    };
    QVector<double> values;
    for (int k = n - 1; k >= 0; --k) { // the (k+1)-th smallest, largest first
        // The margin of 1 puts all eigenvalues strictly inside the interval. Throughout, at most k
        // eigenvalues lie below lo and more than k below hi. Repeated eigenvalues come out
        // repeatedly, as each k is searched separately.
        double lo = -bound - 1, hi = bound + 1;
        for (int it = 0; it < 200 && hi - lo > 1e-13; ++it) {
            const double mid = 0.5 * (lo + hi);
            if (below(mid) > k)
                hi = mid;
            else
                lo = mid;
        }
        values.append(0.5 * (lo + hi));
    }
    return values;
}

struct Case {
    QString keyword;
    Matrix value; // empty rows with error = true for an expected error
    bool error = false;
    // Stored separately because an empty matrix has no first row to take a width from.
    int cols = 1;
};

Matrix scalar(double x)
{
    return Matrix{QVector<double>{x}};
}

Matrix column(const QVector<double> &v)
{
    Matrix m;
    for (double x : v)
        m.append(QVector<double>{x});
    return m;
}

QVector<Case> expectedValues(const Reference &r)
{
    // The order must be at least 2, since the spectral values at the end index l[n - 2] and a[n /
    // 2 - 1].
    const int n = r.n;
    QVector<double> d(n);
    int m = 0, dmax = 0, dmin = n, pending = 0;
    for (int v = 0; v < n; ++v) {
        d[v] = r.degree(v);
        m += r.degree(v);
        dmax = std::max(dmax, r.degree(v));
        dmin = std::min(dmin, r.degree(v));
        pending += r.degree(v) == 1;
    }
    // Summing degrees counted each edge from both ends.
    m /= 2;
    QVector<Case> out;
    const auto add = [&out](const char *k, const Matrix &v) { out.append({k, v, false, v.isEmpty() ? 0 : v[0].size()}); };
    add("ORDER", scalar(n));
    add("SIZE", scalar(m));
    add("DEGMAX", scalar(dmax));
    add("DEGMIN", scalar(dmin));
    add("DEGREES", column(d));
    add("PENDING", scalar(pending));
    QVector<double> cherries(n, 0.0), clus(n, 0.0);
    int t3 = 0, k4 = 0, claws = 0;
    double sumPairs = 0;
    for (int v = 0; v < n; ++v) {
        for (int u = 0; u < n; ++u)
            cherries[v] += r.edge(v, u) && r.degree(u) == 1;
        // Each edge between two neighbours of v is found from both of its ends, hence the halving.
        // In K4 the three neighbours share two each with v, so links is 6 / 2 = 3 and the
        // coefficient 2 * 3 / (3 * 2) = 1.
        int links = 0;
        for (int a = 0; a < n; ++a)
            if (r.edge(v, a))
                links += qPopulationCount(r.adj[a] & r.adj[v]);
        links /= 2;
        const int dv = r.degree(v);
        clus[v] = dv <= 1 ? 0.0 : 2.0 * links / (dv * (dv - 1));
        // Only vertices of degree exactly 3 count, so the centre of a star with four leaves adds
        // nothing.
        claws += dv == 3 && links == 0;
        sumPairs += dv * (dv - 1) / 2.0;
        t3 += links;
    }
    // Each triangle was counted once at each of its three corners.
    t3 /= 3;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (r.edge(i, j)) {
                const quint32 common = r.adj[i] & r.adj[j];
                // With i < j < k and the mask keeping only bits above k, each K4 is counted once.
                // For k = 3 the mask clears bits 0 to 3; for k = 31 the unsigned shift wraps to 0
                // and the mask is empty.
                for (int k = j + 1; k < n; ++k)
                    if ((common >> k) & 1u)
                        k4 += qPopulationCount(common & r.adj[k] & ~((2u << k) - 1u));
            }
    add("KCHERRIES", column(cherries));
    add("DENSITY", scalar(n < 2 ? std::nan("") : 2.0 * m / (n * (n - 1.0))));

    double platt = 0, randic = 0, m1 = 0, m2 = 0, ga = 0, abc = 0;
    // mu[x] is the number of vertices of degree x, and eta below is the number of distinct
    // degrees.
    QVector<int> mu(n + 1, 0);
    for (int v = 0; v < n; ++v)
        ++mu[r.degree(v)];
    double div = 0, mult = 0;
    int eta = 0;
    for (int x = 0; x <= n; ++x)
        eta += mu[x] > 0;
    for (int v = 0; v < n; ++v)
        m1 += d[v] * d[v];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (r.edge(i, j)) {
                platt += d[i] + d[j] - 2;
                // Both ends of an edge have degree at least 1, so none of these divisions meets a
                // zero.
                randic += 1 / std::sqrt(d[i] * d[j]);
                m2 += d[i] * d[j];
                ga += 2 * std::sqrt(d[i] * d[j]) / (d[i] + d[j]);
                abc += std::sqrt((d[i] + d[j] - 2) / (d[i] * d[j]));
                div += std::abs(d[i] / mu[r.degree(i)] - d[j] / mu[r.degree(j)]);
                mult += std::abs(d[i] * mu[r.degree(i)] - d[j] * mu[r.degree(j)]);
            }
    add("PLATT", scalar(platt));
    add("RANDIC", scalar(randic));
    add("ZAGREBM1", scalar(m1));
    add("ZAGREBM2", scalar(m2));
    add("GA", scalar(ga));
    add("ABC", scalar(abc));
    // On the path 0-1-2, degree 1 occurs twice and degree 2 once, so eta is 2. Each edge adds |1/2
    // - 2/1| = 1.5 to div and |1*2 - 2*1| = 0 to mult, giving 1/3 + 3 and 1/3.
    add("IRRDIV", scalar((eta - 1.0) / n + div));
    add("IRRMULT", scalar((eta - 1.0) / n + mult));

    add("TRIANGLES", scalar(t3));
    add("K4", scalar(k4));
    add("CLAWS", scalar(claws));
    add("CLUSCOEF", column(clus));
    // sumPairs meets a triangle at all three corners, so two of the three are taken off. K3 gives
    // 3 - 2 = 1 triple and a coefficient of 1.
    const double triples = sumPairs - 2.0 * t3; // open paths plus triangles, each triple once
    add("GCLUSCOEF", scalar(triples > 0 ? t3 / triples : 0.0));

    Matrix adj = square(n), lap = square(n), sll = square(n), nlap = square(n), mod = square(n), com = square(n),
           id = square(n), ones = square(n);
    QVector<double> onevec(n, 1.0), numero(n);
    for (int i = 0; i < n; ++i) {
        numero[i] = i + 1;
        for (int j = 0; j < n; ++j) {
            const double a = r.edge(i, j) ? 1.0 : 0.0;
            adj[i][j] = a;
            lap[i][j] = i == j ? d[i] : -a;
            sll[i][j] = i == j ? d[i] : a;
            // An isolated vertex keeps 1 on the diagonal; the root is taken only for edges, where
            // both degrees are positive.
            nlap[i][j] = i == j ? 1.0 : (a > 0 ? -a / std::sqrt(d[i] * d[j]) : 0.0);
            mod[i][j] = m > 0 ? a - d[i] * d[j] / (2.0 * m) : 0.0;
            // The diagonal is set to zero explicitly, as the intersection of a row with itself
            // would give the degree.
            com[i][j] = i == j ? 0.0 : qPopulationCount(r.adj[i] & r.adj[j]);
            id[i][j] = i == j;
            ones[i][j] = 1.0;
        }
    }
    add("ADJACENCY", adj);
    add("LAPLACIAN", lap);
    add("SLLAPLACIAN", sll);
    add("NLAPLACIAN", nlap);
    add("MODULARITY", mod);
    add("COMNEIGH", com);
    add("IDENTITY", id);
    add("ONEMAT", ones);
    add("ONEVEC", column(onevec));
    add("NUMERO", column(numero));

    const QVector<double> a = referenceEigenvalues(adj);
    const QVector<double> l = referenceEigenvalues(lap);
    double energy = 0, ee = 0, chem = 0, kirchhoff = 0;
    for (double x : a) {
        energy += std::abs(x);
        ee += std::exp(x);
        chem += x > 1e-6 ? x : 0.0;
    }
    // Eigenvalues are in decreasing order, so stopping before the last one leaves out the zero
    // that every Laplacian has. In a disconnected graph l[n - 2] is about zero too, and the sum is
    // discarded below.
    for (int k = 0; k + 1 < n; ++k)
        kirchhoff += 1 / l[k];
    add("ENERGY", scalar(energy));
    add("EE", scalar(ee));
    add("CHEMENERGY", scalar(chem));
    add("ALGCONN", scalar(l[n - 2]));
    add("HOMOLUMO", scalar(a[n / 2 - 1] - a[n / 2]));
    // The second smallest Laplacian eigenvalue is zero exactly when the graph is disconnected, and
    // the item must then report an error.
    if (l[n - 2] < 1e-6)
        out.append({"KIRCHHOFF", Matrix(), true, 0});
    else
        add("KIRCHHOFF", scalar(n * kirchhoff));
    return out;
}
} // namespace

void TestElementaryCrossCheck::randomGraphs()
{
    // The fixed seed makes a reported round repeatable. Adding, dropping or reordering a draw
    // changes all graphs after it.
    qvn_srand(20240613);
    Graph g(QStringLiteral("random"), false);
    QMap<QString, std::shared_ptr<Calculus> > plain, complemented;
    for (const QString &k : ElementaryItems::makers().keys()) {
        plain[k] = std::shared_ptr<Calculus>(ElementaryItems::make(k).release());
        complemented[k] = std::shared_ptr<Calculus>(ElementaryItems::make(k).release());
        plain[k]->setGraph(&g);
        complemented[k]->setGraph(&g);
        complemented[k]->setInvertGraph(true);
    }
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + qvn_rand(31);
        // Densities from sparse forests to near-complete graphs.
        const double p = qvn_rand();
        QVector<QPair<int, int> > edges;
        Reference direct, inverse;
        direct.n = inverse.n = n;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const bool e = qvn_rand() < p;
                if (e)
                    edges.append({i, j});
                (e ? direct : inverse).adj[i] |= 1u << j;
                (e ? direct : inverse).adj[j] |= 1u << i;
            }
        GraphFixtures::set(g, n, edges);
        const bool useComplement = round % 2 == 1;
        const auto &items = useComplement ? complemented : plain;
        const QVector<Case> cases = expectedValues(useComplement ? inverse : direct);
        // Equal sizes here, with the null check below, show that no item goes without a reference
        // value, as long as the keywords in cases are distinct.
        QCOMPARE(cases.size(), items.size());
        for (const Case &c : cases) {
            Calculus *item = items.value(c.keyword).get();
            QVERIFY2(item, qPrintable(c.keyword));
            // Checked before the error flag: even a computation that is expected to end in error
            // has to return true.
            QVERIFY(item->compute(true));
            const QString where = QStringLiteral("%1 on round %2 (n = %3, p = %4%5)")
                                      .arg(c.keyword)
                                      .arg(round)
                                      .arg(n)
                                      .arg(p)
                                      .arg(useComplement ? ", complement" : "");
            QVERIFY2(item->getError() == c.error, qPrintable(where));
            if (c.error)
                continue;
            QVERIFY2(item->getNbRows() == c.value.size(), qPrintable(where));
            QVERIFY2(item->getNbCols() == c.cols, qPrintable(where));
            for (int i = 0; i < c.value.size(); ++i)
                for (int j = 0; j < c.cols; ++j) {
                    const double want = c.value[i][j], got = item->value[i][j];
                    // EE grows like exp(n - 1): compare it relatively.
                    const double tol = 1e-6 * std::max(1.0, c.keyword == "EE" ? std::abs(want) : 1.0);
                    QVERIFY2(std::abs(got - want) <= tol,
                             qPrintable(where + QStringLiteral(" at (%1, %2): got %3, want %4")
                                                    .arg(i)
                                                    .arg(j)
                                                    .arg(got, 0, 'g', 12)
                                                    .arg(want, 0, 'g', 12)));
                }
            ++checked;
        }
    }
    // Expected errors are not counted. The other 36 items give 10800 comparisons in 300 rounds, so
    // the limit of 9000 only catches a run that skipped much of its work.
    QVERIFY(checked > 300 * 30);
}

QTEST_GUILESS_MAIN(TestElementaryCrossCheck)
#include "tst_elementarycrosscheck.moc"
