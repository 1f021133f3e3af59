#include "analysis/conjectureindex.h"
#include "conjecturereference.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

// The index must keep exactly what comparing each new conjecture with every
// kept one keeps. Each stream below is built around the places where a cell
// scheme could go wrong: values 1e-6 apart either way, values at the edges of
// the cells, NaN (equal to anything), infinities and huge values.
class TestConjectureIndex : public QObject
{
    Q_OBJECT
private slots:
    void keepsWhatEveryComparisonKeeps_data();
    void keepsWhatEveryComparisonKeeps();
    void clearForgetsEverything();
    void largeErrorsStayNearLinear();
};

namespace {
using Stream = QVector<Conjecture>;

QStringList keptByIndex(const Stream &stream)
{
    ConjectureIndex index;
    QStringList names;
    for (const Conjecture &c : stream)
        if (index.insert(c))
            names << c.getFormula();
    return names;
}

// Near copies of a few bases: each value moved by one of the offsets, so
// that pairs fall just inside, on, and just outside the 1e-6 of ==. The
// error's offsets are scaled by its size past 1, as its tolerance is.
Stream nearCopies(const QVector<QVector<double> > &bases, const QVector<double> &offsets, int touchingKinds, int count,
                  unsigned seed)
{
    std::mt19937 gen(seed);
    Stream stream;
    for (int i = 0; i < count; ++i) {
        QVector<double> v = bases.at(int(gen() % unsigned(bases.size())));
        for (int k = 0; k < v.size(); ++k)
            v[k] += offsets.at(int(gen() % unsigned(offsets.size()))) * (k == 0 ? qMax(1.0, std::fabs(v.at(k))) : 1.0);
        const double err = v.takeFirst();
        const int touching = 3 + int(gen() % unsigned(touchingKinds));
        stream.append(Conjecture(QStringLiteral("c%1").arg(i), v, 0.0, touching, err, {}));
    }
    return stream;
}
} // namespace

void TestConjectureIndex::keepsWhatEveryComparisonKeeps_data()
{
    QTest::addColumn<Stream>("stream");
    const QVector<double> steps {0.0, 4e-7, -4e-7, 9e-7, -9e-7, 1e-6, -1e-6, 1.1e-6, -1.1e-6, 2e-6, 3e-6};
    QTest::newRow("near copies of five") << nearCopies({{0.5, 1.0, -0.25, 0.0},
                                                       {0.5, 1.0, -0.25, 1e-5},
                                                       {12.0, 0.3, 0.3, 0.3},
                                                       {0.0, 0.0, 0.0, 0.0},
                                                       {1e6, -0.7071067811865476, 0.7071067811865476, 0.0}},
                                                      steps, 2, 4000, 1);
    // Cells are 1e-4 wide, their edges at (k - 0.3183) * 1e-4.
    QVector<QVector<double> > edges;
    for (int k = -3; k <= 3; ++k) {
        const double edge = (k - 0.3183) * 1e-4;
        edges.append({edge, edge, -edge, edge + 0.5});
    }
    QTest::newRow("values at cell edges") << nearCopies(edges, steps, 1, 4000, 2);
    // Errors past 1, whose tolerance is 1e-6 of their size.
    QTest::newRow("near copies with large errors") << nearCopies({{1600.67, 1.0, -0.25, 0.0},
                                                                 {4455.0, 1.0, -0.25, 0.0},
                                                                 {1.0000004, 0.5, 0.5, 0.5},
                                                                 {-2000.0, 0.5, 0.5, 0.5},
                                                                 {3e10, 0.0, 0.7, -0.7}},
                                                                steps, 2, 4000, 6);
    QVector<QVector<double> > logEdges;
    for (int k = 1; k <= 5; ++k) {
        // The error's cells past 1 have their edges where 1 + ln(e) does.
        const double edge = std::exp((40000.0 * k - 0.3183) * 1e-4 - 1.0);
        logEdges.append({edge, 0.5, 0.5, 0.5});
    }
    QTest::newRow("large errors at cell edges") << nearCopies(logEdges, steps, 1, 3000, 7);
    QTest::newRow("random, no duplicates") << nearCopies({{1.0, 0.0, 0.0, 0.0}}, {0.0}, 1, 1, 3)
                                                  + [] {
                                                        std::mt19937 gen(4);
                                                        std::uniform_real_distribution<double> u(-1.0, 1.0);
                                                        Stream s;
                                                        for (int i = 0; i < 3000; ++i)
                                                            s.append(Conjecture(QStringLiteral("r%1").arg(i),
                                                                                {u(gen), u(gen), u(gen)}, 0.0, 5,
                                                                                10 * std::fabs(u(gen)), {}));
                                                        return s;
                                                    }();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Stream odd = nearCopies({{0.5, 1.0, -0.25, 0.0}, {2.0, 1.0, 0.0, 0.0}}, steps, 1, 300, 5);
    odd.insert(17, Conjecture("nan error", {1.0, -0.25, 0.0}, 0.0, 3, nan, {}));
    odd.insert(40, Conjecture("nan coefficient", {nan, 0.0, 0.0}, 0.0, 3, 2.0, {}));
    odd.insert(60, Conjecture("all nan", {nan, nan, nan}, 0.0, 3, nan, {}));
    odd.append(Conjecture("infinite error", {1.0, 0.0, 0.0}, 0.0, 3, inf, {}));
    odd.append(Conjecture("infinite error again", {1.0, 0.0, 0.0}, 0.0, 3, inf, {}));
    odd.append(Conjecture("huge error", {1.0, 0.0, 0.0}, 0.0, 3, 1e300, {}));
    odd.append(Conjecture("huge error and a bit", {1.0, 0.0, 0.0}, 0.0, 3, 1e300 * (1 + 1e-15), {}));
    odd.append(Conjecture("minus infinity", {-inf, 0.0, 0.0}, 0.0, 3, 1.0, {}));
    odd.append(Conjecture("minus infinity again", {-inf, 0.0, 0.0}, 0.0, 3, 1.0, {}));
    odd.append(Conjecture("2^33", {1.0, 0.0, 0.0}, 0.0, 3, 8589934592.0, {}));
    odd.append(Conjecture("one step below 2^33", {1.0, 0.0, 0.0}, 0.0, 3, std::nextafter(8589934592.0, 0.0), {}));
    odd.append(Conjecture("empty coefficients", {}, 0.0, 3, 1.0, {}));
    odd.append(Conjecture("empty coefficients again", {}, 0.0, 3, 1.0000005, {}));
    odd.append(Conjecture("four coefficients", {0.5, 1.0, -0.25, 0.0}, 0.0, 3, 0.5, {}));
    QTest::newRow("NaN, infinities, huge values, lengths") << odd;
}

void TestConjectureIndex::keepsWhatEveryComparisonKeeps()
{
    QFETCH(Stream, stream);
    const QStringList expected = ConjectureReference::keptByComparingWithAll(stream);
    QVERIFY(expected.size() > 1);
    QCOMPARE(keptByIndex(stream), expected);
}

void TestConjectureIndex::clearForgetsEverything()
{
    ConjectureIndex index;
    const Conjecture c("a", {1.0, 2.0}, 0.0, 3, 0.5, {});
    QVERIFY(index.insert(c));
    QVERIFY(!index.insert(Conjecture("b", {1.0000005, 2.0}, 0.0, 3, 0.5, {})));
    QCOMPARE(index.size(), 1);
    index.clear();
    QCOMPARE(index.size(), 0);
    QVERIFY(index.insert(c));
}

void TestConjectureIndex::largeErrorsStayNearLinear()
{
    // A tolerance wider than a cell would send every conjecture to the list
    // that each new one is compared with in full.
    std::mt19937 gen(8);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Stream stream;
    const int n = 3000;
    for (int i = 0; i < n; ++i)
        stream.append(Conjecture(QStringLiteral("r%1").arg(i), {u(gen), u(gen), u(gen)}, 0.0, 5,
                                 1000.0 + 4000.0 * std::fabs(u(gen)), {}));
    const qint64 before = Conjecture::comparisons();
    QCOMPARE(keptByIndex(stream).size(), n);
    const qint64 compared = Conjecture::comparisons() - before;
    QVERIFY2(compared < 10 * n, qPrintable(QString::number(compared)));
}

QTEST_GUILESS_MAIN(TestConjectureIndex)
#include "tst_conjectureindex.moc"
