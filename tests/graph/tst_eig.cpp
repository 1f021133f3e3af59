/*
 * Tests the eigensolver Eig on symmetric matrices, both for right results and for the exact
 * sequence of Jacobi rotations behind them. Small builders make adjacency, Laplacian and random
 * matrices, which the slots pass to checkDecomposition, where the result is held to the
 * definitions and to Eigen, or to plainJacobi, which repeats the rotations in their simplest form.
 * Further slots cover bad input, the rotation cap, overflow and a caller's stop flag. The random
 * matrices share one generator, reseeded before each test. A failed check returns only from the
 * function it stands in, so loops around checkDecomposition ask QtTest whether to go on.
 */
#include "graph/eig.h"
#include "graph/utils.h"
#include "graphfixtures.h"
#include "stderrcapture.h"

#include <QtTest>

#include <eigen3/Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {
using Matrix = QVector<QVector<double> >;
const double PI = 3.14159265358979323846;

Matrix zeros(int n)
{
    return Matrix(n, QVector<double>(n, 0.0));
}

Matrix adjacencyOf(const QString &name)
{
    int n = 0;
    QVector<QPair<int, int> > e;
    GraphFixtures::edges(name, n, e);
    // The fixture call above sets the order through n, so the matrix can only be sized after it.
    Matrix a = zeros(n);
    for (const auto &p : e)
        a[p.first][p.second] = a[p.second][p.first] = 1.0;
    return a;
}

// Works on its own copy, row by row: the row sum, which is the degree when the diagonal is 0, is
// taken while the entries are negated, then replaces the diagonal. The middle row {1, 0, 1} of a
// path on three vertices becomes {-1, 2, -1}.
Matrix laplacianOf(Matrix a)
{
    const int n = a.size();
    for (int i = 0; i < n; ++i) {
        double d = 0;
        for (int j = 0; j < n; ++j) {
            d += a[i][j];
            a[i][j] = -a[i][j];
        }
        a[i][i] = d;
    }
    return a;
}

Matrix randomSymmetric(int n, double scale)
{
    Matrix a = zeros(n);
    // One draw fills both mirrored entries, so the matrix is symmetric to the last bit and uses
    // n(n+1)/2 draws.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[i][j] = a[j][i] = (2.0 * qvn_rand() - 1.0) * scale;
    return a;
}

Matrix randomGraph(int n, double p)
{
    Matrix a = zeros(n);
    // Each pair is drawn once and the diagonal stays 0, which laplacianOf needs for its row sums
    // to be degrees.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (qvn_rand() < p)
                a[i][j] = a[j][i] = 1.0;
    return a;
}

QVector<double> sortedDesc(QVector<double> v)
{
    std::sort(v.begin(), v.end(), std::greater<double>());
    return v;
}

// Checks one decomposition against the definitions and against Eigen.
void checkDecomposition(const Matrix &a, const QString &what)
{
    const int n = a.size();
    Eig e(a, n);
    QVERIFY2(e.succeeded(), qPrintable(what));
    const QVector<double> values = e.eigvals();
    const Matrix vectors = e.eigvecs();
    QCOMPARE(values.size(), n);
    QCOMPARE(vectors.size(), n);

    double norm = 0, trace = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        trace += a[i][i];
        sum += values[i];
        for (int j = 0; j < n; ++j)
            norm += a[i][j] * a[i][j];
    }
    norm = std::sqrt(norm);
    // The eigenvalues of a matrix add up to its trace. The error allowed grows with the Frobenius
    // norm, but never falls below 1e-8 for small matrices.
    QVERIFY2(std::fabs(trace - sum) < 1e-8 * std::max(1.0, norm), qPrintable(what));

    for (int k = 0; k + 1 < n; ++k)
        QVERIFY2(values[k] >= values[k + 1], qPrintable(what));

    for (int c = 0; c < n; ++c) {
        const QVector<double> v = e.eigvec(c);
        // Sums the squares of A v - lambda v, which is 0 for an exact pair. The bound is looser
        // than the one on orthogonality, because the rotations stop while small off-diagonal
        // entries are left.
        double residual = 0;
        for (int r = 0; r < n; ++r) {
            QCOMPARE(v[r], vectors[r][c]);
            double av = 0;
            for (int k = 0; k < n; ++k)
                av += a[r][k] * v[k];
            residual += (av - values[c] * v[r]) * (av - values[c] * v[r]);
        }
        QVERIFY2(std::sqrt(residual) < 1e-5 * std::max(1.0, norm),
                 qPrintable(QString("%1: residual %2 of pair %3").arg(what).arg(std::sqrt(residual)).arg(c)));
        // Starting at c takes each pair of columns once and includes the column with itself, which
        // must have length 1. Rotations keep columns orthonormal however early they stop, hence
        // the tight 1e-9.
        for (int d = c; d < n; ++d) {
            double dot = 0;
            for (int r = 0; r < n; ++r)
                dot += vectors[r][c] * vectors[r][d];
            QVERIFY2(std::fabs(dot - (c == d ? 1.0 : 0.0)) < 1e-9, qPrintable(what));
        }
    }

    // Values alone come out bit for bit the same.
    Eig valuesOnly(a, n, -1, false);
    // Leaving out the vectors must not alter the path of the rotations, so values and rotation
    // count are compared without a tolerance.
    QCOMPARE(valuesOnly.eigvals(), values);
    QCOMPARE(valuesOnly.getRotations(), e.getRotations());
    QVERIFY(valuesOnly.eigvecs().isEmpty());

    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = a[i][j];
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> reference(m, Eigen::EigenvaluesOnly);
    for (int k = 0; k < n; ++k) {
        // Eigen lists eigenvalues in ascending order and Eig in descending order, so for n = 3 the
        // first value here meets Eigen's index 2.
        const double expected = reference.eigenvalues()(n - 1 - k);
        QVERIFY2(std::fabs(values[k] - expected) < 1e-6,
                 qPrintable(QString("%1: eigenvalue %2 is %3, reference %4").arg(what).arg(k).arg(values[k], 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}
// The rotations written out plainly, with the full pivot scan: the solver
// skips rows it knows cannot hold the pivot and must turn the same planes.
QVector<double> plainJacobi(Matrix w, int n, Matrix &v, int &rotations)
{
    // The vectors start as the identity and take every column rotation that w takes, so column i
    // ends as the vector for w[i][i].
    v = zeros(n);
    for (int i = 0; i < n; ++i)
        v[i][i] = 1;
    rotations = 0;
    // Orders 0 and 1 have no off-diagonal entry, and w[0][1] below would not exist.
    while (n >= 2) {
        int p = 0, q = 1;
        double m = std::fabs(w[0][1]);
        // Scans the upper triangle row by row. An entry replaces the one held only if it is larger
        // by more than 1e-6, so near ties stay with the earlier entry and rounding noise does not
        // pick the plane.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (std::fabs(w[i][j]) > m + 1e-6) {
                    p = i;
                    q = j;
                    m = std::fabs(w[i][j]);
                }
        // The entry held may be slightly smaller than the largest: with w[0][1] = 9e-7 and another
        // entry of 1.8e-6, the scan keeps 9e-7 and the loop ends here.
        if (m < 1e-6)
            break;
        ++rotations;
        // This angle makes the pivot vanish, and atan2 also copes with equal diagonal entries,
        // where a quotient would divide by 0. For {{0, 1}, {1, 0}} it is atan2(2, 0) / 2, or 45
        // degrees, and the diagonal becomes 1 and -1.
        const double theta = 0.5 * std::atan2(2 * w[p][q], w[p][p] - w[q][q]);
        const double c = std::cos(theta), s = std::sin(theta);
        for (int k = 0; k < n; ++k) {
            // The old entry of column p is kept in t, since the line for column q needs it after
            // column p is overwritten.
            double t = w[k][p];
            w[k][p] = c * t + s * w[k][q];
            w[k][q] = -s * t + c * w[k][q];
            t = v[k][p];
            v[k][p] = c * t + s * v[k][q];
            v[k][q] = -s * t + c * v[k][q];
        }
        // Completes the rotation from the row side for the two diagonal entries. Both lines read
        // off-diagonal entries as the column loop left them, so they must come before the pivot is
        // set to 0.
        w[p][p] = c * w[p][p] + s * w[q][p];
        w[q][q] = c * w[q][q] - s * w[p][q];
        w[p][q] = 0;
        // Copies the turned columns into their rows to restore symmetry. Since p < q, the step j =
        // p carries the 0 from w[p][q] to w[q][p] before j = q reads it back; in the other order
        // the old value would overwrite the 0.
        for (int j = 0; j < n; ++j) {
            w[p][j] = w[j][p];
            w[q][j] = w[j][q];
        }
    }
    // The diagonal is returned unsorted, in step with the columns of v; callers do the sorting.
    QVector<double> d;
    for (int i = 0; i < n; ++i)
        d << w[i][i];
    return d;
}
} // namespace

class TestEig : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before every test function and every data row, so the matrices of a test
    // do not depend on which tests ran earlier.
    void init() { qvn_srand(4401); }
    void smallCases_data();
    void smallCases();
    void pivotTolerance_data();
    void pivotTolerance();
    void knownSpectra_data();
    void knownSpectra();
    void randomSymmetric();
    void randomGraphs();
    void samePivotsAsFullScan();
    void leadingBlockOnly();
    void accessorsOutOfRange();
    void unusableInput_data();
    void unusableInput();
    void nonConvergence_data();
    void nonConvergence();
    void overflow();
    void stopGivesUp();
};

void TestEig::smallCases_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<QVector<double> >("values");
    QTest::addColumn<Matrix>("vectors"); // eigenvectors as columns
    QTest::addColumn<int>("rotations");

    const double h = std::sqrt(0.5);
    QTest::newRow("order 0") << Matrix() << QVector<double>() << Matrix() << 0;
    QTest::newRow("order 1") << Matrix{{-3.5}} << QVector<double>{-3.5} << Matrix{{1}} << 0;
    // Already diagonal, so nothing is turned and the vectors are unit columns in sorted order: 5
    // stands at index 1, which puts the 1 of the first column in row 1.
    QTest::newRow("diagonal") << Matrix{{1, 0, 0}, {0, 5, 0}, {0, 0, -2}} << QVector<double>{5, 1, -2}
                              << Matrix{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}} << 0;
    // The signs matter here, because entries are compared directly. A turn by 45 degrees gives the
    // columns (h, h) for 1 and (-h, h) for -1.
    QTest::newRow("one rotation") << Matrix{{0, 1}, {1, 0}} << QVector<double>{1, -1}
                                  << Matrix{{h, -h}, {h, h}} << 1;
    Matrix identity = zeros(4);
    for (int i = 0; i < 4; ++i)
        identity[i][i] = 1;
    // With four equal values the sort has to leave the columns where they were.
    QTest::newRow("identity keeps order") << identity << QVector<double>{1, 1, 1, 1} << identity << 0;
    // Every off-diagonal entry is below 1e-6, so no rotation happens and the values are the plain
    // diagonal 2, 7, 3 in descending order.
    QTest::newRow("tiny off-diagonal") << Matrix{{2, 9e-7, -9e-7}, {9e-7, 7, 5e-7}, {-9e-7, 5e-7, 3}}
                                       << QVector<double>{7, 3, 2} << Matrix{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}} << 0;
}

void TestEig::smallCases()
{
    QFETCH(Matrix, matrix);
    QFETCH(QVector<double>, values);
    QFETCH(Matrix, vectors);
    QFETCH(int, rotations);
    Eig e(matrix, matrix.size());
    QVERIFY(e.succeeded());
    QCOMPARE(e.getRotations(), rotations);
    QCOMPARE(e.eigvals().size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(std::fabs(e.eigvals()[i] - values[i]) < 1e-12);
        QVERIFY(std::fabs(e.eigval(i) - values[i]) < 1e-12);
    }
    const Matrix got = e.eigvecs();
    QCOMPARE(got.size(), vectors.size());
    for (int r = 0; r < vectors.size(); ++r)
        for (int c = 0; c < vectors.size(); ++c)
            QVERIFY2(std::fabs(got[r][c] - vectors[r][c]) < 1e-12, qPrintable(QString("entry %1,%2").arg(r).arg(c)));
}

// The first rotation is on (0, 1) unless (0, 2) beats it by more than 1e-6;
// stopping after that rotation shows which plane it turned.
void TestEig::pivotTolerance_data()
{
    // The entry at (0, 2) is 1 + lead against 1 at (0, 1), and partner is the vertex expected to
    // be turned with vertex 0. A lead of 5e-7 stays within the tolerance, 2e-6 exceeds it.
    QTest::addColumn<double>("lead");
    QTest::addColumn<int>("partner");
    QTest::newRow("equal") << 0.0 << 1;
    QTest::newRow("larger by 5e-7") << 5e-7 << 1;
    QTest::newRow("larger by 2e-6") << 2e-6 << 2;
    QTest::newRow("smaller") << -0.5 << 1;
}

void TestEig::pivotTolerance()
{
    QFETCH(double, lead);
    QFETCH(int, partner);
    Eig e(Matrix{{0, 1, 1 + lead}, {1, 0, 0}, {1 + lead, 0, 0}}, 3, 1);
    QCOMPARE(e.getRotations(), 1);
    QVERIFY(!e.succeeded()); // stopped by the cap of one rotation
    // The top vector mixes vertex 0 with the pivot's partner only.
    const QVector<double> v = e.eigvec(0);
    QVERIFY(std::fabs(v[0] - std::sqrt(0.5)) < 1e-6);
    QVERIFY(std::fabs(v[partner] - std::sqrt(0.5)) < 1e-6);
    // The index 3 - partner is the vertex left out, 2 for partner 1 and 1 for partner 2. It took
    // no part in the rotation, so its entry is exactly 0.
    QCOMPARE(v[3 - partner], 0.0);
}

void TestEig::knownSpectra_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<QVector<double> >("spectrum");

    // The complete graph has n - 1 once and -1 for the rest: 2, -1, -1 for K3.
    const auto completeSpectrum = [](int n) {
        QVector<double> s(n, -1.0);
        s[0] = n - 1;
        return s;
    };
    // The cosines of a cycle do not come out in order: C4 gives 2, 0, -2, 0, which is sorted to 2,
    // 0, 0, -2.
    const auto cycleSpectrum = [](int n) {
        QVector<double> s;
        for (int k = 0; k < n; ++k)
            s << 2 * std::cos(2 * PI * k / n);
        return sortedDesc(s);
    };
    // Here k starts at 1, and the divisor is n + 1: P3 gives the square root of 2, then 0, then
    // its negative.
    const auto pathSpectrum = [](int n) {
        QVector<double> s;
        for (int k = 1; k <= n; ++k)
            s << 2 * std::cos(PI * k / (n + 1));
        return sortedDesc(s);
    };
    // The argument counts leaves, so the matrix has order leaves + 1; only the two outer values
    // differ from 0.
    const auto starSpectrum = [](int leaves) {
        QVector<double> s(leaves + 1, 0.0);
        s.first() = std::sqrt(double(leaves));
        s.last() = -std::sqrt(double(leaves));
        return s;
    };
    for (int n : {2, 3, 5, 8, 16, 32})
        QTest::addRow("K%d", n) << adjacencyOf(QString("K%1").arg(n)) << completeSpectrum(n);
    for (int n : {3, 4, 5, 6, 12, 32})
        QTest::addRow("C%d", n) << adjacencyOf(QString("C%1").arg(n)) << cycleSpectrum(n);
    for (int n : {2, 3, 4, 7, 20, 32})
        QTest::addRow("P%d", n) << adjacencyOf(QString("P%1").arg(n)) << pathSpectrum(n);
    QTest::newRow("Petersen") << adjacencyOf("Petersen")
                              << QVector<double>{3, 1, 1, 1, 1, 1, -2, -2, -2, -2};
    QTest::newRow("star5") << adjacencyOf("star5") << starSpectrum(5);
    QTest::newRow("K1,31") << adjacencyOf("K1,31") << starSpectrum(31);
    QTest::newRow("K3,3") << adjacencyOf("K3,3") << QVector<double>{3, 0, 0, 0, 0, -3};
    QTest::newRow("E5") << adjacencyOf("E5") << QVector<double>(5, 0.0);

    QVector<double> lk6(6, 6.0);
    lk6.last() = 0;
    QTest::newRow("Laplacian K6") << laplacianOf(adjacencyOf("K6")) << lk6;
    // In a regular graph of degree 3 each adjacency value x becomes 3 - x, so 3, 1 and -2 turn
    // into 0, 2 and 5 with the same multiplicities.
    QTest::newRow("Laplacian Petersen") << laplacianOf(adjacencyOf("Petersen"))
                                        << QVector<double>{5, 5, 5, 5, 2, 2, 2, 2, 2, 0};
    // One 6, four 1s and one 0 add up to 10, the sum of the degrees over five edges.
    QVector<double> lstar(6, 1.0);
    lstar.first() = 6;
    lstar.last() = 0;
    QTest::newRow("Laplacian star5") << laplacianOf(adjacencyOf("star5")) << lstar;
}

void TestEig::knownSpectra()
{
    QFETCH(Matrix, matrix);
    QFETCH(QVector<double>, spectrum);
    const int n = matrix.size();
    Eig e(matrix, n);
    QVERIFY(e.succeeded());
    QCOMPARE(e.eigvals().size(), n);
    for (int i = 0; i < n; ++i)
        QVERIFY2(std::fabs(e.eigvals()[i] - spectrum[i]) < 1e-6,
                 qPrintable(QString("eigenvalue %1: %2, expected %3").arg(i).arg(e.eigvals()[i], 0, 'g', 15).arg(spectrum[i], 0, 'g', 15)));
    checkDecomposition(matrix, QTest::currentDataTag());
}

void TestEig::randomSymmetric()
{
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 2 + trial % 31;
        // Orders repeat every 31 trials and scales every 3, so 93 trials pair every order with
        // every scale.
        const double scale = (trial % 3 == 0) ? 1.0 : (trial % 3 == 1 ? 10.0 : 0.01);
        // The leading :: is needed, since inside the class the test slot of the same name hides
        // the helper.
        checkDecomposition(::randomSymmetric(n, scale), QString("random %1 of order %2").arg(trial).arg(n));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestEig::randomGraphs()
{
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 2 + trial % 31;
        const double p = 0.1 + 0.8 * qvn_rand();
        const Matrix a = randomGraph(n, p);
        checkDecomposition(a, QString("adjacency %1 of order %2").arg(trial).arg(n));
        if (QTest::currentTestFailed())
            return;
        // The Laplacian of the same graph adds a diagonal of unequal degrees to the same pattern
        // of off-diagonal entries.
        checkDecomposition(laplacianOf(a), QString("Laplacian %1 of order %2").arg(trial).arg(n));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestEig::samePivotsAsFullScan()
{
    // Graph matrices are full of equal entries, where the pivot rule matters.
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 2 + trial % 32;
        Matrix a = randomGraph(n, 0.2 + 0.6 * qvn_rand());
        if (trial % 3 == 1)
            a = laplacianOf(a);
        else if (trial % 3 == 2)
            a = ::randomSymmetric(n, 1.0);
        Matrix v;
        int rotations = 0;
        const QVector<double> diagonal = plainJacobi(a, n, v, rotations);
        Eig e(a, n);
        // A different choice of plane usually shows up first in the number of rotations, before
        // any value is compared.
        QCOMPARE(e.getRotations(), rotations);
        // Same rotations, so the same numbers to the last bit, only sorted.
        QVector<double> sorted = e.eigvals();
        QCOMPARE(sortedDesc(diagonal), sorted);
        for (int c = 0; c < n; ++c) {
            // Searching by exact equality works because the comparison above has shown both lists
            // to hold the same numbers; it also guarantees that the search finds a column.
            const int from = int(std::find(diagonal.begin(), diagonal.end(), sorted[c]) - diagonal.begin());
            if (std::count(diagonal.begin(), diagonal.end(), sorted[c]) != 1)
                continue; // equal values: the column order is the sort's business
            for (int r = 0; r < n; ++r)
                QCOMPARE(e.eigvecs()[r][c], v[r][from]);
        }
    }
}

void TestEig::leadingBlockOnly()
{
    // Entries beyond the order are neither read nor changed.
    Matrix big = ::randomSymmetric(6, 1.0);
    // The NaNs lie outside the leading block of order 4. Reading them would make the input
    // unusable, as the unusableInput rows show.
    big[0][5] = big[5][0] = std::numeric_limits<double>::quiet_NaN();
    const Matrix copy = big;
    Eig e(big, 4);
    QVERIFY(e.succeeded());
    QCOMPARE(e.eigvals().size(), 4);
    Matrix block = zeros(4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            block[i][j] = big[i][j];
    Eig f(block, 4);
    QCOMPARE(e.eigvals(), f.eigvals());
    QCOMPARE(big.size(), copy.size());
    // Row 1 is compared because it holds no NaN; a NaN is unequal even to itself, so rows 0 and 5
    // could not match their copies.
    QCOMPARE(big[1], copy[1]);
}

void TestEig::accessorsOutOfRange()
{
    Eig e(Matrix{{2, 1}, {1, 2}}, 2);
    // Capturing starts after the decomposition, so the text compared below comes from the four
    // accessor calls, one line each and in their order.
    StderrCapture capture;
    QCOMPARE(e.eigval(2), 0.0);
    QCOMPARE(e.eigval(-1), 0.0);
    QVERIFY(e.eigvec(-1).isEmpty());
    QVERIFY(e.eigvec(2).isEmpty());
    QCOMPARE(capture.text(), QByteArray("Error index out of range for Eig::value(index)\n"
                                        "Error index out of range for Eig::value(index)\n"
                                        "Error index out of range for Eig::vector(index)\n"
                                        "Error index out of range for Eig::vector(index)\n"));
    QCOMPARE(e.eigvals(), (QVector<double>{3, 1}));
}

void TestEig::unusableInput_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<int>("order");
    QTest::newRow("NaN off the diagonal") << Matrix{{1, nan}, {nan, 1}} << 2;
    QTest::newRow("NaN on the diagonal") << Matrix{{nan, 1, 0}, {1, 2, 0}, {0, 0, 3}} << 3;
    QTest::newRow("infinity") << Matrix{{1, inf, 0}, {inf, 2, 1}, {0, 1, 3}} << 3;
    QTest::newRow("minus infinity on the diagonal") << Matrix{{-inf, 1}, {1, 0}} << 2;
    QTest::newRow("too few rows") << Matrix{{1, 2}, {2, 1}} << 3;
    QTest::newRow("short row") << Matrix{{1, 2, 3}, {2, 1}, {3, 0, 1}} << 3;
}

void TestEig::unusableInput()
{
    QFETCH(Matrix, matrix);
    QFETCH(int, order);
    Eig e(matrix, order);
    QVERIFY(!e.succeeded());
    QCOMPARE(e.getRotations(), 0);
    // Refused input still gives results of the full order with finite values, so a caller that
    // indexes them without asking succeeded() stays in range.
    QCOMPARE(e.eigvals().size(), order);
    QCOMPARE(e.eigvecs().size(), order);
    for (double v : e.eigvals())
        QVERIFY(std::isfinite(v));
}

void TestEig::nonConvergence_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("cap");
    QTest::newRow("cap 0") << 5 << 0;
    QTest::newRow("cap 3") << 10 << 3;
    QTest::newRow("cap 40") << 32 << 40;
}

void TestEig::nonConvergence()
{
    QFETCH(int, order);
    QFETCH(int, cap);
    Eig e(::randomSymmetric(order, 1.0), order, cap);
    QVERIFY(!e.succeeded());
    // The count must equal the cap exactly, so with a cap of 0 the solver stops before its first
    // rotation.
    QCOMPARE(e.getRotations(), cap);
    QCOMPARE(e.eigvals().size(), order);
    QCOMPARE(e.eigvecs().size(), order);
    // The default cap is generous: the same matrices converge far below it.
    Eig full(::randomSymmetric(order, 1.0), order);
    QVERIFY(full.succeeded());
    QVERIFY(full.getRotations() < Eig::rotationCap(order) / 10);
}

void TestEig::overflow()
{
    // Entries near the largest double overflow inside the rotations.
    const int n = 8;
    // The entries themselves are finite, but the largest double is about 1.8e308, so doubling a
    // pivot above 0.9e308 for the angle, or adding two large products, gives infinity.
    Eig e(::randomSymmetric(n, 1.5e308), n);
    QVERIFY(!e.succeeded());
    QVERIFY(e.getRotations() <= Eig::rotationCap(n));
    QCOMPARE(e.eigvals().size(), n);
}

void TestEig::stopGivesUp()
{
    // A caller's stop ends a large decomposition within a few hundred
    // rotations; a stop never set changes nothing.
    const int n = 40;
    const Matrix a = ::randomSymmetric(n, 1.0);
    const Eig plain(a, n);
    // Makes sure the matrix needs far more rotations than the limit of 256 checked at the end;
    // otherwise an early finish would prove nothing about the flag.
    QVERIFY(plain.getRotations() > 1000);
    std::atomic<bool> stop {false};
    const Eig unstopped(a, n, -1, true, &stop);
    QVERIFY(unstopped.succeeded());
    QCOMPARE(unstopped.getRotations(), plain.getRotations());
    for (int i = 0; i < n; ++i) {
        // Plain == demands identical values, whereas QCOMPARE on two doubles accepts a small
        // relative difference.
        QVERIFY(unstopped.eigval(i) == plain.eigval(i));
        QVERIFY(unstopped.eigvec(i) == plain.eigvec(i));
    }
    stop.store(true);
    const Eig stopped(a, n, -1, true, &stop);
    QVERIFY(!stopped.succeeded());
    // The flag was set before the constructor ran, yet some rotations are allowed, so the solver
    // need not look at it before each one.
    QVERIFY(stopped.getRotations() < 256);
}

QTEST_GUILESS_MAIN(TestEig)
#include "tst_eig.moc"
