#include "analysis/conjectureranking.h"
#include "conjecturereference.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

// The ranking must leave a list exactly as the passes of neighbour swaps do.
// Errors on a grid of 0.4e-6 make ties, near ties and chains of ties that
// operator< resolves differently from a sort on the error alone.
class TestConjectureRanking : public QObject
{
    Q_OBJECT
private slots:
    void sameAsNeighbourSwaps_data();
    void sameAsNeighbourSwaps();
    void addedOneByOne();
    void errorsTooLargeToTellApartKeepTheirOrder();
};

namespace {
using List = QVector<Conjecture>;

List randomList(int count, int touchingKinds, double base, double step, int steps, unsigned seed)
{
    std::mt19937 gen(seed);
    List list;
    for (int i = 0; i < count; ++i)
        list.append(Conjecture(QStringLiteral("c%1").arg(i), {1.0}, 0.0, 3 + int(gen() % unsigned(touchingKinds)),
                               base + step * int(gen() % unsigned(steps)), {}));
    return list;
}
} // namespace

void TestConjectureRanking::sameAsNeighbourSwaps_data()
{
    QTest::addColumn<List>("list");
    QTest::newRow("empty") << List();
    QTest::newRow("one") << randomList(1, 1, 0.0, 0.0, 1, 1);
    QTest::newRow("one count, ties within 1e-6") << randomList(600, 1, 0.3, 0.4e-6, 12, 2);
    QTest::newRow("three counts, ties within 1e-6") << randomList(900, 3, 0.3, 0.4e-6, 30, 3);
    QTest::newRow("errors on the 1e-6 edge") << randomList(500, 2, 2.0, 1e-6, 6, 4);
    QTest::newRow("errors near 1e9") << randomList(500, 2, 1e9, 0.5e-6, 20, 5);
    // Past 1 the tolerance is 1e-6 of the error: steps of 0.4e-3 near 1600.
    QTest::newRow("errors near 1600, ties within 1.6e-3") << randomList(600, 2, 1600.0, 0.4e-3, 20, 9);
    QTest::newRow("errors either side of 1") << randomList(600, 2, 1.0 - 6e-6, 0.5e-6, 24, 10);
    QTest::newRow("spread errors") << randomList(800, 4, 0.0, 0.37, 1000, 6);
    List withNaN = randomList(400, 2, 0.3, 0.4e-6, 12, 7);
    for (int i : {0, 50, 51, 399})
        withNaN[i] = Conjecture(QStringLiteral("nan %1").arg(i), {1.0}, 0.0, withNaN.at(i).getTouching(),
                                std::numeric_limits<double>::quiet_NaN(), {});
    withNaN[200] = Conjecture("infinite", {1.0}, 0.0, 3, std::numeric_limits<double>::infinity(), {});
    QTest::newRow("NaN errors and one infinite") << withNaN;
}

void TestConjectureRanking::sameAsNeighbourSwaps()
{
    QFETCH(List, list);
    const QStringList expected = ConjectureReference::rankedByNeighbourSwaps(list);
    ConjectureRanking::rank(list);
    QCOMPARE(ConjectureReference::formulas(list), expected);
}

void TestConjectureRanking::addedOneByOne()
{
    // The order asked between additions is that of the list so far.
    const List list = randomList(300, 2, 0.3, 0.4e-6, 12, 8);
    ConjectureRanking ranking;
    for (int n = 0; n < list.size(); ++n) {
        ranking.add(list.at(n));
        if (n % 37 != 0)
            continue;
        QStringList ranked;
        for (int i : ranking.order())
            ranked << list.at(i).getFormula();
        QCOMPARE(ranked, ConjectureReference::rankedByNeighbourSwaps(list.mid(0, n + 1)));
    }
    QCOMPARE(ranking.size(), list.size());
    ranking.clear();
    QVERIFY(ranking.order().isEmpty());
}

void TestConjectureRanking::errorsTooLargeToTellApartKeepTheirOrder()
{
    // Two infinite errors rank below each other (adding the tolerance changes
    // neither), and the passes swapped them for ever. Large equal errors tie.
    const double inf = std::numeric_limits<double>::infinity();
    List list {Conjecture("first", {1.0}, 0.0, 3, inf, {}), Conjecture("second", {1.0}, 0.0, 3, inf, {}),
               Conjecture("smaller", {1.0}, 0.0, 3, 1.0, {}), Conjecture("large", {1.0}, 0.0, 3, 3e10, {}),
               Conjecture("large again", {1.0}, 0.0, 3, 3e10, {})};
    QVERIFY(list.at(0) < list.at(1) && list.at(1) < list.at(0));
    QVERIFY(!(list.at(3) < list.at(4)) && !(list.at(4) < list.at(3)));
    ConjectureRanking::rank(list);
    QCOMPARE(ConjectureReference::formulas(list), (QStringList {"smaller", "large", "large again", "first", "second"}));
}

QTEST_GUILESS_MAIN(TestConjectureRanking)
#include "tst_conjectureranking.moc"
