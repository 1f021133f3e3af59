/*
 * Exercises the set that keeps the best solutions found so far, where smaller values win and error
 * flag, penalty and objectives are compared in that order. Solutions are built from an evaluation
 * record by make() and handed over through offer(), so a test reads as a list of offers with the
 * expected answers. The graph string doubles as a label that shows which solutions survived. The
 * table-driven test covers acceptance and the front, and the later ones cover single mode,
 * closing, empty sets, undefined objectives and use from several threads.
 */
#include "optimizer/optimalsolutions.h"
#include "problem/solution.h"
#include "hanglimit.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <atomic>

namespace {
// A solution with the given objective vectors and value list (error flag first).
Solution *make(const QList<QVector<double> > &z, const QList<double> &values = {0}, const QString &g = "1 ")
{
    Eval e;
    for (const auto &v : z)
        e.addZ(v);
    // Pushing to the front reverses the order, so the list is walked backwards: {0, 3} pushes 3,
    // then 0, and the record reads 0, 3 with the error flag first.
    for (int i = values.size() - 1; i >= 0; --i)
        e.push_front(values[i]);
    return new Solution(&e, g);
}

// Offers a solution; deletes it when refused, as callers do.
bool offer(OptimalSolutions &set, Solution *s)
{
    // An accepted solution belongs to the set from here on and may be deleted by a later offer, so
    // callers keep no pointer to it.
    const bool taken = set.addSolution(s);
    if (!taken)
        delete s;
    return taken;
}

QStringList graphsOf(const OptimalSolutions &set)
{
    QStringList out;
    for (const QString &g : set.graphs())
        out << g;
    return out;
}
} // namespace

using Offer = QPair<QString, QPair<QList<QVector<double> >, QList<double> > >;
// The alias hides the commas of the nested template, which the macro would otherwise take as
// argument separators. Qt Test needs the declarations to store these types in its data table.
Q_DECLARE_METATYPE(Offer)
Q_DECLARE_METATYPE(QList<Offer>)

class TestOptimalSolutions : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void singleMode();
    void emptyAndSingleModeVectors();
    void closedSetRefuses();
    void accessorsOnEmptyAndOutOfRange();
    void nonFiniteObjectivesCountAsUndefined();
    void concurrentOffers();
    void recordRefilledAfterAnotherThreadDropsItsCopy();
};

// Each row offers a sequence of solutions (name, objectives, values) and
// checks which were accepted and what the set holds at the end.
void TestOptimalSolutions::sequences_data()
{
    QTest::addColumn<QList<Offer> >("offers");
    QTest::addColumn<QList<bool> >("accepted");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("frontSize");

    // Leaving out the values gives {0}, a clear error flag and no penalty, which is a feasible
    // solution.
    auto o = [](const QString &n, QList<QVector<double> > z, QList<double> v = {0}) {
        return Offer(n, qMakePair(z, v));
    };

    QTest::newRow("first infeasible accepted")
        << QList<Offer>{o("a", {{7}}, {0, 3})} << QList<bool>{true} << QStringList{"a"} << 1;
    QTest::newRow("feasible set refuses infeasible")
        << QList<Offer>{o("a", {{7}}), o("b", {{1}}, {0, 0.5})} << QList<bool>{true, false} << QStringList{"a"} << 1;
    // b is refused because its penalty 0.6 exceeds 0.5. c wins although its objective 9 is worse
    // than 1, since feasibility is decided before objectives.
    QTest::newRow("feasible replaces infeasible")
        << QList<Offer>{o("a", {{1}}, {0, 0.5}), o("b", {{1}}, {0, 0.6}), o("c", {{9}})}
        << QList<bool>{true, false, true} << QStringList{"c"} << 1;
    QTest::newRow("smaller penalty wins")
        << QList<Offer>{o("a", {{5}}, {0, 0.5}), o("b", {{9}}, {0, 0.3})} << QList<bool>{true, true}
        << QStringList{"b"} << 1;
    QTest::newRow("larger penalty refused")
        << QList<Offer>{o("a", {{5}}, {0, 0.5}), o("b", {{1}}, {0, 0.7})} << QList<bool>{true, false}
        << QStringList{"a"} << 1;
    // The penalties of a and b differ by 1e-7, which counts as equal, so 4 beats 5. c ties on
    // penalty too, but its 6 loses to 4.
    QTest::newRow("equal penalty within 1e-6 compares objectives")
        << QList<Offer>{o("a", {{5}}, {0, 0.5}), o("b", {{4}}, {0, 0.5000001}), o("c", {{6}}, {0, 0.5})}
        << QList<bool>{true, true, false} << QStringList{"b"} << 1;
    // b has the larger penalty, 9 against 0, yet wins because its error flag is clear.
    QTest::newRow("error flag weighs most")
        << QList<Offer>{o("a", {{5}}, {1, 0}), o("b", {{5}}, {0, 9})} << QList<bool>{true, true}
        << QStringList{"b"} << 1;
    // c is worse than b by only 5e-7, within the tolerance, and a tie keeps the solution already
    // held.
    QTest::newRow("scalar improvement and tie")
        << QList<Offer>{o("a", {{3}}), o("b", {{2}}), o("c", {{2.0000005}})} << QList<bool>{true, true, false}
        << QStringList{"b"} << 1;
    // c (2, 2) dominates b (3, 2) and removes it, while a (1, 5) stays. d (2, 6) is dominated by
    // a, and e (0, 9) has the smallest first objective, so it joins the front.
    QTest::newRow("two objectives front")
        << QList<Offer>{o("a", {{1}, {5}}), o("b", {{3}, {2}}), o("c", {{2}, {2}}), o("d", {{2}, {6}}),
                        o("e", {{0}, {9}})}
        << QList<bool>{true, true, true, false, true} << QStringList{"a", "c", "e"} << 3;
    // The scalar 5 goes with both entries of the vector, giving (1, 5) and (2, 5). The first
    // dominates the second, so one point remains.
    QTest::newRow("vector and scalar broadcast")
        << QList<Offer>{o("a", {{1, 2}, {5}})} << QList<bool>{true} << QStringList{"a"} << 1;
}

void TestOptimalSolutions::sequences()
{
    QFETCH(QList<Offer>, offers);
    QFETCH(QList<bool>, accepted);
    QFETCH(QStringList, kept);
    QFETCH(int, frontSize);
    OptimalSolutions set;
    for (int i = 0; i < offers.size(); ++i) {
        const Offer &of = offers[i];
        QCOMPARE(offer(set, make(of.second.first, of.second.second, of.first)), accepted[i]);
    }
    QCOMPARE(graphsOf(set), kept);
    // Points and solutions are counted separately, because one solution can offer several points.
    QCOMPARE(set.nbPoints(), frontSize);
    QCOMPARE(set.size(), kept.size());
    QCOMPARE(set.lastSolution()->getGraph(), kept.last());
}

void TestOptimalSolutions::singleMode()
{
    OptimalSolutions set;
    set.setFamily(false);
    QVERIFY(offer(set, make({{5}, {5}}, {0}, "a")));
    QVERIFY(offer(set, make({{4}, {6}}, {0}, "b"))); // not dominated: replaces
    QCOMPARE(set.size(), 1);
    QCOMPARE(set.nbPoints(), 1);
    QCOMPARE(set.graph(0), QString("b"));
    // (5, 7) is worse than the held (4, 6) in both objectives, so even single mode refuses it.
    QVERIFY(!offer(set, make({{5}, {7}}, {0}, "c")));
    QVERIFY(offer(set, make({{3}, {3}}, {0}, "d")));
    QCOMPARE(set.size(), 1);
    QCOMPARE(set.nbPoints(), 1);
    QCOMPARE(set.front().first(), QVector<double>({3, 3}));
}

void TestOptimalSolutions::emptyAndSingleModeVectors()
{
    OptimalSolutions family;
    QVERIFY(!offer(family, make({{}})));
    // One empty objective vector is enough for refusal, even beside a usable one.
    QVERIFY(!offer(family, make({{1}, {}})));
    QCOMPARE(family.size(), 0);
    OptimalSolutions single;
    single.setFamily(false);
    // Outside family mode an objective must hold a single value; two values are refused although
    // the set is empty.
    QVERIFY(!offer(single, make({{1, 2}})));
    QVERIFY(offer(single, make({{1}})));
}

void TestOptimalSolutions::closedSetRefuses()
{
    OptimalSolutions set;
    QVERIFY(offer(set, make({{5}})));
    set.close();
    QVERIFY(set.isClosed());
    // 1 would beat the held 5, so only the closing can explain the refusal. The same offer
    // succeeds after open().
    QVERIFY(!offer(set, make({{1}})));
    QCOMPARE(set.graphs().size(), 1);
    set.open();
    QVERIFY(offer(set, make({{1}})));
    QCOMPARE(set.size(), 1);
    QVERIFY(!set.addSolution(nullptr));
}

void TestOptimalSolutions::accessorsOnEmptyAndOutOfRange()
{
    OptimalSolutions set;
    QVERIFY(set.lastSolution() == nullptr);
    QVERIFY(set.OSSolution(0) == nullptr);
    QCOMPARE(set.graph(-1), QString());
    QCOMPARE(set.graph(0), QString());
    offer(set, make({{1}}, {0}, "x"));
    QCOMPARE(set.graph(1), QString());
    QCOMPARE(set.graph(0), QString("x"));
    set.clear();
    QCOMPARE(set.size(), 0);
    QCOMPARE(set.nbPoints(), 0);
}

void TestOptimalSolutions::nonFiniteObjectivesCountAsUndefined()
{
    OptimalSolutions set;
    QVERIFY(offer(set, make({{qQNaN()}}, {0}, "nan")));
    // An undefined objective is stored as 1e12, so an ordinary value such as 5 replaces it, and a
    // later NaN or infinity loses to that value.
    QCOMPARE(set.front().first(), QVector<double>({1e12}));
    QVERIFY(offer(set, make({{5}}, {0}, "five")));
    QCOMPARE(graphsOf(set), QStringList({"five"}));
    QVERIFY(!offer(set, make({{qInf()}}, {0}, "inf")));
    QVERIFY(!offer(set, make({{qQNaN()}}, {0}, "nan2")));
}

void TestOptimalSolutions::concurrentOffers()
{
    OptimalSolutions set;
    QVector<QThread *> threads;
    for (int t = 0; t < 8; ++t)
        threads.append(QThread::create([&set, t] {
            for (int k = 0; k < 2000; ++k) {
                // The objectives add up to 1000, 1001 or 1002, so many points are incomparable
                // while others are dominated by a hair. For k = 1 and t = 0 the point is (919,
                // 82).
                const double a = (k * 7919 + t * 104729) % 1000;
                offer(set, make({{a}, {1000 - a + (k % 3)}}, {0}, QString::number(k)));
                if (k % 100 == 0) {
                    // The lock keeps other threads from dropping the last solution between
                    // fetching the pointer and copying its graph string. The pointer must not be
                    // used after unlock().
                    set.lock();
                    Solution *s = set.lastSolution();
                    const QString g = s ? s->getGraph() : QString();
                    set.unlock();
                    (void)g;
                    (void)set.graphs();
                }
            }
        }));
    for (QThread *th : threads)
        th->start();
    // Joined without a time limit: a loaded machine only makes the threads slower.
    for (QThread *th : threads) {
        // A QThread must have finished before it is deleted.
        th->wait();
        delete th;
    }
    // No stored point dominates another.
    const auto front = set.front();
    // Ordered pairs are compared with the 1e-6 tolerance, so two equal points fail the check as
    // well.
    for (int i = 0; i < front.size(); ++i)
        for (int j = 0; j < front.size(); ++j)
            if (i != j)
                QVERIFY(!(front[i][0] - 1e-6 <= front[j][0] && front[i][1] - 1e-6 <= front[j][1]));
    QVERIFY(set.size() >= 1);
}

// A search thread refills its evaluation record in place for every graph,
// while a solution made from the record lives in the job's set, where another
// thread reads it and drops it. The refill must not touch what the other
// thread read: the thread checker reports it if it does. The main thread
// waits for the drop on a relaxed flag, which orders nothing, as a search
// thread orders nothing with the threads that drop its solutions.
void TestOptimalSolutions::recordRefilledAfterAnotherThreadDropsItsCopy()
{
    OptimalSolutions set;
    Eval record;
    record.zEntry(0, 1)[0] = 5;
    record.push_front(0);
    QVERIFY(offer(set, new Solution(&record, "a")));
    std::atomic<bool> dropped{false};
    QThread *other = QThread::create([&set, &dropped] {
        // 1 beats the held 5, so this offer makes the set drop "a" on this thread while the main
        // thread still owns the record it was made from.
        offer(set, make({{1}}, {0}, "b"));
        dropped.store(true, std::memory_order_relaxed);
    });
    other->start();
    // The deadline keeps a stuck offer from spinning this loop forever; the bounded wait() below
    // then reports it.
    QDeadlineTimer hang(HangLimit::ms);
    while (!dropped.load(std::memory_order_relaxed) && !hang.hasExpired())
        QThread::yieldCurrentThread();
    record.start();
    record.zEntry(0, 1)[0] = 7;
    record.push_front(0);
    const bool ended = other->wait(HangLimit::ms);
    // Checked before the delete, since destroying a QThread that still runs aborts the program.
    QVERIFY2(ended, "the other thread's offer hangs");
    delete other;
    QCOMPARE(graphsOf(set), QStringList({"b"}));
    QCOMPARE(record.z(0), QVector<double>({7}));
}

// No test needs a display, so a core application is enough. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOptimalSolutions)
#include "tst_optimalsolutions.moc"
