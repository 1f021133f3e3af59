/*
 * Checks that ConjectureValues, which works out squares and products as a point is read, gives the
 * same doubles as a table weighed beforehand. The test draws points from a fixed seed, gets the
 * weights from allWeights() and the expected values from weighedCopy(), then compares them with
 * row() times scale(). Both helpers must keep one order of variables: the columns, their squares,
 * then the products of pairs with the later factor in the outer loop.
 */
#include "analysis/conjecturevalues.h"

#include <QtTest>

#include <cstring>
#include <random>
#include <vector>

class TestConjectureValues : public QObject
{
    Q_OBJECT
private slots:
    void sameAsAWeighedCopy_data();
    void sameAsAWeighedCopy();
};

namespace {
// The weights of the derived variables, as the engine appends them.
QVector<double> allWeights(QVector<double> w, bool sq, bool prod, bool combine)
{
    // Taken before the squares are appended: w grows in the loop below, so its own size could not
    // end that loop.
    const int d0 = w.size();
    if (sq)
        for (int k = 0; k < d0; ++k)
            w.append(w.at(k) * w.at(k));
    // With three columns, squares and combine make D = 6, so 6 * 5 / 2 = 15 products and 21
    // variables in all. Without squares, combine changes nothing, as w still has d0 entries.
    const int D = combine ? w.size() : d0;
    for (int k = 1; prod && k < D; ++k)
        for (int i = 0; i < k; ++i)
            w.append(w.at(i) * w.at(k));
    return w;
}

// A job's own copy, weighed before the search, as each job once made it.
std::vector<double> weighedCopy(const std::vector<double> &flat, int n, int d0, bool sq, bool prod, bool combine,
                                const QVector<double> &weights)
{
    const int d = weights.size();
    const int D = combine && sq ? 2 * d0 : d0;
    std::vector<double> own(size_t(n) * size_t(d));
    std::vector<double> x(static_cast<size_t>(d));
    for (int i = 0; i < n; ++i) {
        const double *base = flat.data() + size_t(i) * size_t(d0);
        std::copy(base, base + d0, x.begin());
        int l = d0;
        if (sq)
            for (int k = 0; k < d0; ++k)
                x[size_t(l++)] = x[size_t(k)] * x[size_t(k)];
        // The squares must already be in x here: with D = 2 * d0 the pairs read them too.
        for (int k = 1; prod && k < D; ++k)
            for (int j = 0; j < k; ++j)
                x[size_t(l++)] = x[size_t(k)] * x[size_t(j)];
        double *row = &own[size_t(i) * size_t(d)];
        // The weight is applied once, to the finished value. A square becomes (x * x) * (w * w),
        // which can round differently from (x * w) * (x * w) when w is 3.25.
        for (int a = 0; a < d; ++a)
            row[a] = x[size_t(a)] * weights.at(a);
    }
    return own;
}
} // namespace

void TestConjectureValues::sameAsAWeighedCopy_data()
{
    QTest::addColumn<bool>("sq");
    QTest::addColumn<bool>("prod");
    QTest::addColumn<bool>("combine");
    QTest::addColumn<QVector<double> >("weights");
    const QVector<QVector<double> > kinds {{1, 1, 1}, {-1, 1, -1}, {0.125, -1024, 0x1p-40}, {2, -0.5, 3.25}};
    const QStringList kindNames {"plus signs", "mixed signs", "signs and scales", "other weights"};
    for (int options = 0; options < 8; ++options)
        for (int k = 0; k < kinds.size(); ++k) {
            const bool sq = options & 1, prod = options & 2, combine = options & 4;
            QTest::addRow("%s%s%s, %s", sq ? "x^2 " : "", prod ? "products " : "", combine ? "combine" : "-",
                          qPrintable(kindNames.at(k)))
                << sq << prod << combine << kinds.at(k);
        }
}

void TestConjectureValues::sameAsAWeighedCopy()
{
    // Values worked out as the points are read, times the scale, are the
    // weighed copy's to the bit: the search sees the same points.
    QFETCH(bool, sq);
    QFETCH(bool, prod);
    QFETCH(bool, combine);
    QFETCH(QVector<double>, weights);
    const int d0 = 3, n = 50;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-7.0, 13.0);
    std::vector<double> flat(size_t(n) * d0);
    for (double &v : flat)
        v = u(gen) / 3.0;
    const QVector<double> w = allWeights(weights, sq, prod, combine);
    const std::vector<double> own = weighedCopy(flat, n, d0, sq, prod, combine, w);
    ConjectureValues values;
    values.reset(flat.data(), d0, sq, prod, combine, w);
    QCOMPARE(values.variables(), w.size());
    std::vector<double> room(size_t(w.size()));
    for (int i = 0; i < n; ++i) {
        // Read through the pointer row() returns, not through room: the test does not require them
        // to be the same.
        const double *x = values.row(i, room.data());
        for (int a = 0; a < w.size(); ++a) {
            const double seen = x[a] * values.scale()[a];
            const double copied = own[size_t(i) * size_t(w.size()) + size_t(a)];
            // Comparing the bytes also tells 0.0 from -0.0, which == would not.
            QVERIFY2(std::memcmp(&seen, &copied, sizeof seen) == 0,
                     qPrintable(QString("point %1, variable %2: %3 against %4").arg(i).arg(a).arg(seen, 0, 'g', 17)
                                    .arg(copied, 0, 'g', 17)));
        }
    }
}

QTEST_GUILESS_MAIN(TestConjectureValues)
#include "tst_conjecturevalues.moc"
