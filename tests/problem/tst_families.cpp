/*
 * Checks the items that answer whether a graph belongs to a class, such as trees, paths or stars.
 * For the tree and "TWIN" tables, check() makes an item from its keyword, computes it on a named
 * graph and compares value, error flag and labels with an Expected code. Other tests cover the
 * complement option, the descriptive texts, the refusal of links, and the numbers a Problem
 * reports, where an item in error may still hold an answer.
 */
#include "constraintkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"
#include "items/link.h"
#include "problem/family.h"
#include "problem/problem.h"

#include <QCheckBox>
#include <QtTest>

#include <memory>

namespace {
// The order is fixed: trees() and reportValues() pair these keywords by position with the expected
// vectors of their tables.
const QStringList treeFamilies{"TREE", "PATH", "STAR", "SPIDER", "CATERPILLAR", "COMET", "LOBSTER"};

// What a family leaves: 1 or 0, in error with the value (0E) or without (E).
enum Expected { No = 0, Yes = 1, ZeroInError = 2, Error = 3 };
} // namespace

// The family items: the tree families' table, "TWIN", and what all share.
class TestFamilies : public QObject
{
    Q_OBJECT

private slots:
    void trees_data();
    void trees();
    void twin_data();
    void twin();
    void twinWithoutGraph();
    void complement();
    void profile_data();
    void profile();
    void refusesLinks();
    void reportValues_data();
    void reportValues();

private:
    static void check(const QString &keyword, const QString &graph, int expected);
};

// A failed check returns from this function only, so trees() still goes on to its next family.
void TestFamilies::check(const QString &keyword, const QString &graph, int expected)
{
    std::unique_ptr<Graph> g = ConstraintKit::makeGraph(graph);
    QVERIFY2(g, qPrintable(graph));
    // The answer must be the same whether or not the item is made with a display.
    for (bool display : {false, true}) {
        std::unique_ptr<Calculus> f(BuildCalculus::makeCalculus(keyword, display));
        QVERIFY(f);
        const ItemKit::Outcome out = ItemKit::computeOn(*f, *g);
        const QString where = keyword + " on " + graph;
        // Both error codes, 2 and 3, lie at or above ZeroInError, so the order of the enum values
        // matters here.
        QCOMPARE(out.error, expected >= ZeroInError);
        // An item without an answer leaves an empty 0 x 0 value. ZeroInError goes to the other
        // branch, where anything but Yes must read 0.
        if (expected == Error) {
            QCOMPARE(out.rows, 0);
            QCOMPARE(out.cols, 0);
        } else {
            QVERIFY2(out.rows == 1 && out.cols == 1, qPrintable(where));
            QVERIFY2(out.value[0][0] == (expected == Yes ? 1.0 : 0.0), qPrintable(where));
        }
        // A family keeps its size labels and stores no message, whatever happens.
        QCOMPARE(out.sRows, QStringLiteral("1"));
        QCOMPARE(out.sCols, QStringLiteral("1"));
        QCOMPARE(out.toolTip, QString());
    }
}

void TestFamilies::trees_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QVector<int> >("expected"); // TREE, PATH, STAR, SPIDER, CATERPILLAR, COMET, LOBSTER
    const int E = Error, Z = ZeroInError;
    // Below two vertices each tree family gives up: error and no value, not even 0.
    QTest::newRow("single vertex") << "K1" << QVector<int>{E, E, E, E, E, E, E};
    QTest::newRow("no vertex") << "E0" << QVector<int>{E, E, E, E, E, E, E};
    // A disconnected graph gives the answer 0 and the error flag together.
    QTest::newRow("two vertices, no edge") << "E2" << QVector<int>{Z, Z, Z, Z, Z, Z, Z};
    // The smallest cases are settled here: a single edge is no spider, but the path on 3 vertices
    // is one.
    QTest::newRow("one edge") << "K2" << QVector<int>{1, 1, 1, 0, 1, 0, 1};
    QTest::newRow("path on 3 vertices") << "P3" << QVector<int>{1, 1, 1, 1, 1, 0, 1};
    QTest::newRow("path on 5 vertices") << "P5" << QVector<int>{1, 1, 0, 1, 1, 0, 1};
    QTest::newRow("star with 3 leaves") << "K1,3" << QVector<int>{1, 0, 1, 1, 1, 0, 1};
    // The one row that COMET accepts. STAR refuses it because of the longer leg, which K1,3 does
    // not have.
    QTest::newRow("legs 2, 1, 1") << "legs 2,1,1" << QVector<int>{1, 0, 0, 1, 1, 1, 1};
    // Without its leaves this tree is K1,3. That is no path, so the tree is no caterpillar, but it
    // is itself a caterpillar, so the tree is a lobster.
    QTest::newRow("legs 2, 2, 2") << "legs 2,2,2" << QVector<int>{1, 0, 0, 1, 0, 0, 1};
    // One step longer than the row above: without its leaves it becomes legs 2,2,2, which is no
    // caterpillar, so LOBSTER says no.
    QTest::newRow("legs 3, 3, 3") << "legs 3,3,3" << QVector<int>{1, 0, 0, 1, 0, 0, 0};
    // Two vertices of degree 3 rule out a spider. Without the 4 leaves one edge remains, a path,
    // so it is a caterpillar.
    QTest::newRow("two adjacent centres with 2 leaves each") << "double star 2,2"
                                                             << QVector<int>{1, 0, 0, 0, 1, 0, 1};
    // Connected but with 4 edges where a tree has 3: a plain 0 without error, unlike the
    // disconnected graph in the next row.
    QTest::newRow("cycle on 4 vertices") << "C4" << QVector<int>{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("two disjoint edges") << "2K2" << QVector<int>{Z, Z, Z, Z, Z, Z, Z};
    // Beyond the table: a long path, and the largest star.
    QTest::newRow("path on 32 vertices") << "P32" << QVector<int>{1, 1, 0, 1, 1, 0, 1};
    QTest::newRow("star on 32 vertices") << "K1,31" << QVector<int>{1, 0, 1, 1, 1, 0, 1};
    QTest::newRow("complete graph") << "K5" << QVector<int>{0, 0, 0, 0, 0, 0, 0};
}

void TestFamilies::trees()
{
    QFETCH(QString, graph);
    QFETCH(QVector<int>, expected);
    for (int k = 0; k < treeFamilies.size(); ++k)
        check(treeFamilies[k], graph, expected[k]);
}

void TestFamilies::twin_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("expected");
    // "TWIN" has no error for small or disconnected graphs: one vertex, none, or two without an
    // edge all give a plain 0.
    QTest::newRow("single vertex") << "K1" << int(No);
    QTest::newRow("no vertex") << "E0" << int(No);
    QTest::newRow("two vertices, no edge") << "E2" << int(No);
    QTest::newRow("path on 3 vertices") << "P3" << int(No);
    // C4 is also K2,2, the smallest of the accepted K2,k graphs in this table.
    QTest::newRow("cycle on 4 vertices") << "C4" << int(Yes);
    QTest::newRow("K2,3") << "K2,3" << int(Yes);
    QTest::newRow("K2,4") << "K2,4" << int(Yes);
    QTest::newRow("K2,30") << "K2,30" << int(Yes);
    // It has 5 vertices and 6 edges, just like K2,3, so counting edges cannot tell them apart; the
    // structure must be looked at.
    QTest::newRow("cycle on 5 vertices with one chord") << "C5 with a chord" << int(No);
    // On 6 vertices K2,4 has 8 edges and K3,3 has 9, so the count alone rules it out. Likewise C5
    // has 5 edges where K2,3 has 6.
    QTest::newRow("K3,3 by its edge count") << "K3,3" << int(No);
    QTest::newRow("cycle on 5 vertices by its edge count") << "C5" << int(No);
    QTest::newRow("diamond") << "diamond" << int(No);
}

void TestFamilies::twin()
{
    QFETCH(QString, graph);
    QFETCH(int, expected);
    check(QStringLiteral("TWIN"), graph, expected);
}

void TestFamilies::twinWithoutGraph()
{
    std::unique_ptr<Calculus> twin(BuildCalculus::makeCalculus("TWIN", false));
    // The item was never given a graph: compute() must return false and set the error flag.
    QVERIFY(!twin->compute(true));
    QVERIFY(twin->getError());
}

// With the complement box the test runs on the complement: P4 is its own.
void TestFamilies::complement()
{
    std::unique_ptr<Graph> g = ConstraintKit::makeGraph(QStringLiteral("P4"));
    std::unique_ptr<Calculus> path(BuildCalculus::makeCalculus("PATH", true));
    // The last argument turns the complement on; it is left out where the graph itself is tested.
    ItemKit::computeOn(*path, *g, true);
    QCOMPARE(path->getValue(1), 1.0);
    std::unique_ptr<Calculus> star(BuildCalculus::makeCalculus("STAR", false));
    g = ConstraintKit::makeGraph(QStringLiteral("K3"));
    // The complement of K3 has no edge: disconnected.
    const ItemKit::Outcome out = ItemKit::computeOn(*star, *g, true);
    QVERIFY(out.error);
    QCOMPARE(out.value, ItemKit::number(0));
    // The helper gets a function instead of an item, so that it can make the item itself.
    QCOMPARE(ItemKit::checkComplement([] { return BuildCalculus::makeCalculus("TWIN", false); }, "K2,3"),
             QString());
    QCOMPARE(ItemKit::checkComplement([] { return BuildCalculus::makeCalculus("LOBSTER", false); }, "P5"),
             QString());
}

void TestFamilies::profile_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("what");
    // These six descriptions follow from the keyword, "TREE" giving "a tree". The other two have
    // wording of their own and need separate rows.
    for (const char *k : {"CATERPILLAR", "COMET", "PATH", "SPIDER", "STAR", "TREE"})
        QTest::newRow(k) << k << QStringLiteral("a ") + QString(k).toLower();
    QTest::newRow("TWIN") << "TWIN" << "a twin graph";
    QTest::newRow("LOBSTER") << "LOBSTER"
                             << "a lobster. A lobster is a tree that is made in such a way that if you remove all "
                                "its leaves, then you have a caterpillar. The distance between any vertex and the "
                                "root path is at most 2";
}

void TestFamilies::profile()
{
    QFETCH(QString, keyword);
    QFETCH(QString, what);
    // The sentence is compared letter by letter in both documentation texts, so any change of
    // wording in the items must be made here too.
    const QString description = "Boolean function that indicates wether the graph is " + what + ".";
    QCOMPARE(BuildCalculus().type(keyword), 2);
    for (bool display : {false, true}) {
        std::unique_ptr<Calculus> f(BuildCalculus::makeCalculus(keyword, display));
        // makeCalculus() returns the base type, so the cast checks which class was really built.
        QVERIFY(dynamic_cast<Family *>(f.get()));
        QCOMPARE(f->getName(), keyword);
        QCOMPARE(f->getType(), QStringLiteral("Family"));
        QCOMPARE(f->getCalcType(), 0);
        QCOMPARE(f->getWidth(), 120);
        QCOMPARE(f->getHeight(), 60);
        QCOMPARE(f->getNbRows(), 1);
        QCOMPARE(f->getNbCols(), 1);
        QCOMPARE(f->formula(), keyword);
        QCOMPARE(f->getParam(), -1);
        QCOMPARE(f->textDocumentation(), keyword + " : " + description + "\n");
        QCOMPARE(f->latexDocumentation(), description);
        // An item without a display skips these checks.
        if (CalculusDisplay *d = f->getCalculusDisplay()) {
            QVERIFY(d->isHidden());
            QVERIFY(d->invertBox()->isEnabled());
            QVERIFY(d->graphInReport());
            QCOMPARE(d->nameLabelText(), keyword);
            QCOMPARE(f->toolTip(), keyword);
        }
        // Only the end of the saved line is fixed here: four NULL fields and the line break.
        QVERIFY(f->getCaractToSave().endsWith(QStringLiteral("\tNULL\tNULL\tNULL\tNULL\n")));
    }
}

void TestFamilies::refusesLinks()
{
    std::unique_ptr<Calculus> f(BuildCalculus::makeCalculus("TREE", false));
    std::unique_ptr<Calculus> twin(BuildCalculus::makeCalculus("TWIN", false));
    std::unique_ptr<Calculus> sum(BuildCalculus::makeCalculus("<=", false));
    FixedItem x;
    // In each of the four slots a family refuses an argument, and it cannot serve as the argument
    // of an operator or of another family.
    for (int k = 1; k <= 4; ++k) {
        QVERIFY(!ItemKit::link(&x, f.get(), k));
        QVERIFY(!ItemKit::link(f.get(), sum.get(), k));
        QVERIFY(!ItemKit::link(twin.get(), f.get(), k));
    }
    // A refused link must leave nothing behind at either end.
    QVERIFY(x.getLinksTo().isEmpty());
    QVERIFY(!sum->getArg(1) && !sum->getArg(2));
}

// A family in error on a disconnected graph still holds its answer 0 and
// reports it; only a family without a value is undefined in the tables, as is
// any other item in error.
void TestFamilies::reportValues_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QVector<double> >("expected"); // TREE, PATH, STAR, SPIDER, CATERPILLAR, COMET, LOBSTER, TWIN
    const double U = 1e12;
    // The graphs marked Z in trees_data() come out as 0 here: the error flag does not hide an
    // answer that exists.
    QTest::newRow("two disjoint edges") << "2K2" << QVector<double>{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("two vertices, no edge") << "E2" << QVector<double>{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("path on 5 vertices") << "P5" << QVector<double>{1, 1, 0, 1, 1, 0, 1, 0};
    QTest::newRow("legs 2, 1, 1") << "legs 2,1,1" << QVector<double>{1, 0, 0, 1, 1, 1, 1, 0};
    QTest::newRow("cycle on 4 vertices") << "C4" << QVector<double>{0, 0, 0, 0, 0, 0, 0, 1};
    // The tree families have no value for K1 and report 1e12, while "TWIN" answers 0.
    QTest::newRow("single vertex") << "K1" << QVector<double>{U, U, U, U, U, U, U, 0};
}

void TestFamilies::reportValues()
{
    QFETCH(QString, graph);
    QFETCH(QVector<double>, expected);
    std::unique_ptr<Graph> g = ConstraintKit::makeGraph(graph);
    QVERIFY2(g, qPrintable(graph));
    Problem p(g.get(), QStringLiteral("problem"), false);
    // An ordinary item in error, placed beside the families to show that it is reported as
    // undefined.
    auto *failing = new CountingItem();
    failing->failWith = QStringLiteral("broken");
    p.addInvariantItem(failing);
    failing->setInReport(true);
    // The report keeps the order in which the families are added, so this must be the column order
    // of the table.
    for (const QString &keyword : treeFamilies + QStringList{QStringLiteral("TWIN")}) {
        Calculus *f = BuildCalculus::makeCalculus(keyword, false);
        p.addFamilyItem(f);
        f->setInReport(true);
    }
    p.compute(true);
    // Invariants are reported before families, so the failing item's 1e12 comes first.
    expected.prepend(1e12);
    QCOMPARE(p.getReportValues(), expected);
    // None of these items has a value per vertex, so the row of vertex 1 repeats the row of the
    // graph.
    QCOMPARE(p.getReportValues(1), expected);
}

QTEST_MAIN(TestFamilies)
#include "tst_families.moc"
