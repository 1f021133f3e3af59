#include "graph/eigenenclosure.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// The proved enclosures against diagonal matrices, whose eigenvalues are
// their entries exactly, with vectors deliberately off: rotated by angles up
// to 1e-2 and with columns stretched up to 1e-3. Every enclosure must hold
// its eigenvalue whatever the vectors; with vectors that far off, each part
// of the bound (the coupling squared over the gap, Ostrowski's factor) is
// what keeps the eigenvalue inside, so a part loosened tenfold lets one out.
class TestEigenEnclosure : public QObject
{
    Q_OBJECT
private slots:
    void holdsForVectorsOff();
    void narrowForGoodVectors();
};

namespace {

using Matrix = QVector<QVector<double> >;

struct Case {
    Matrix m;
    std::vector<double> exact; // decreasing
};

Case diagonal(std::mt19937_64 &rng, int n)
{
    Case c;
    c.m = Matrix(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        // Magnitudes from 2^-40 to 1, some repeated, either sign.
        const double x = rng() % 4 == 0 && i > 0 ? c.m[i - 1][i - 1]
                                                 : std::ldexp(double(1 + rng() % 255) / 256.0, -int(rng() % 41)) * (rng() % 2 ? 1 : -1);
        c.m[i][i] = x;
        c.exact.push_back(x);
    }
    std::sort(c.exact.rbegin(), c.exact.rend());
    return c;
}

// The identity turned by random plane rotations of angles up to angle, then
// each column stretched by up to stretch.
Matrix turned(std::mt19937_64 &rng, int n, double angle, double stretch)
{
    Matrix x(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        x[i][i] = 1.0;
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int step = 0; step < 3 * n; ++step) {
        const int p = int(rng() % n), q = int(rng() % n);
        if (p == q)
            continue;
        const double t = angle * unit(rng), c = std::cos(t), s = std::sin(t);
        for (int r = 0; r < n; ++r) {
            const double a = x[r][p], b = x[r][q];
            x[r][p] = c * a - s * b;
            x[r][q] = s * a + c * b;
        }
    }
    for (int col = 0; col < n; ++col) {
        const double f = 1.0 + stretch * unit(rng);
        for (int r = 0; r < n; ++r)
            x[r][col] *= f;
    }
    return x;
}

} // namespace

void TestEigenEnclosure::holdsForVectorsOff()
{
    std::mt19937_64 rng(4242);
    int enclosed = 0, narrow = 0, cases = 0;
    for (; cases < 3000; ++cases) {
        const int n = 2 + int(rng() % 15);
        const Case c = diagonal(rng, n);
        const double angle = std::ldexp(1.0, -int(rng() % 14)) * 1e-2;
        const double stretch = rng() % 2 ? 0.0 : std::ldexp(1.0, -int(rng() % 10)) * 1e-3;
        const EigenEnclosure e(c.m, turned(rng, n, angle, stretch), n);
        for (int k = 0; k < n; ++k) {
            if (!e.enclosed(k))
                continue;
            ++enclosed;
            QVERIFY2(e.low(k) <= c.exact[size_t(k)] && c.exact[size_t(k)] <= e.high(k),
                     qPrintable(QStringLiteral("case %1, eigenvalue %2 = %3 outside [%4, %5]")
                                    .arg(cases)
                                    .arg(k)
                                    .arg(c.exact[size_t(k)], 0, 'g', 17)
                                    .arg(e.low(k), 0, 'g', 17)
                                    .arg(e.high(k), 0, 'g', 17)));
            narrow += e.high(k) - e.low(k) <= 1e-3 * std::fabs(c.exact[size_t(k)]);
        }
    }
    // Most are enclosed, and many narrowly enough to matter.
    QVERIFY2(enclosed > cases * 4, qPrintable(QString::number(enclosed)));
    QVERIFY2(narrow > enclosed / 4, qPrintable(QString::number(narrow)));
}

// With the vectors the class makes itself, a diagonal matrix turned by
// exact reflections (every entry a dyadic number) has each eigenvalue
// enclosed to 1e-9 of itself, down to 2^-40 of the largest.
void TestEigenEnclosure::narrowForGoodVectors()
{
    std::mt19937_64 rng(77);
    for (int cases = 0; cases < 200; ++cases) {
        const int n = 4 + int(rng() % 29);
        const Case c = diagonal(rng, n);
        // H D H with H = I - v v^T / 2, v of signs on four rows: exact in
        // doubles (entries of D have at most 8 significant bits).
        std::vector<int> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            rows[size_t(i)] = i;
        std::shuffle(rows.begin(), rows.end(), rng);
        Matrix h(n, QVector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            h[i][i] = 1.0;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                h[rows[size_t(a)]][rows[size_t(b)]] -= 0.5;
        Matrix m(n, QVector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    m[i][j] += h[i][k] * c.m[k][k] * h[k][j];
        const EigenEnclosure e(m, EigenEnclosure::vectors(m, n), n);
        for (int k = 0; k < n; ++k) {
            const double x = c.exact[size_t(k)];
            QVERIFY2(e.enclosed(k) && e.low(k) <= x && x <= e.high(k) && e.high(k) - e.low(k) <= 1e-9 * std::fabs(x),
                     qPrintable(QStringLiteral("case %1, order %2, eigenvalue %3 = %4 in [%5, %6]")
                                    .arg(cases)
                                    .arg(n)
                                    .arg(k)
                                    .arg(x, 0, 'g', 17)
                                    .arg(e.low(k), 0, 'g', 17)
                                    .arg(e.high(k), 0, 'g', 17)));
        }
    }
}

QTEST_MAIN(TestEigenEnclosure)
#include "tst_eigenenclosure.moc"
