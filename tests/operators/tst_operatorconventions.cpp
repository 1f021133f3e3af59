/*
 * Checks the conventions that operator items share, whatever they compute: how many argument slots
 * each accepts, how a formula is written, and how an error shows or passes on. The slot and
 * formula tests use items without computing them, so no graph is needed there. The last two tests
 * compute: one feeds an item a bad and then a good pair of arguments, the other chains items by
 * hand so that an error in one reaches the next. Arguments are either FixedValue items parsed from
 * text or real items such as ORDER and SIZE.
 */
#include "itemkit.h"
#include "operatorkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/link.h"

#include <QtTest>

#include <memory>

using OperatorKit::FixedValue;

class TestOperatorConventions : public QObject
{
    Q_OBJECT
private slots:
    void aritySlots_data();
    void aritySlots();
    void formulas_data();
    void formulas();
    void messageFollowsLastComputation();
    void argumentInErrorSkipsRecompute();
};

// Keyword and the number of slots it takes, from 1 upwards.
void TestOperatorConventions::aritySlots_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("arity");
    // Slots are filled from 1 without gaps, so one number tells which of the four are open. An
    // operator may open more slots than it requires: "+" takes four but is complete with two.
    const QList<QPair<const char *, int> > rows = {
        {"+", 4},      {"-", 2},      {".*", 2},     {"/", 4},        {"./", 2},    {"*", 2},
        {"MMAX", 4},   {"MMIN", 4},   {"IFGE", 4},   {"DIAG", 1},     {"COLUMN", 2}, {"ADDCOLS", 4},
        {"ABS", 1},    {"CEIL", 1},   {"EXP", 1},    {"FLOOR", 1},    {"SQRT", 1},  {"CENTER", 1},
        {"ANGLE", 2},  {"CORR", 2},   {"EUCLIDIANDIST", 2}, {"ECORR", 1}, {"DPALINDROMIC", 1},
        {"EIGENVALUES", 1}, {"EIGENVECTORS", 1}, {"DETERMINANT", 1}, {"INERTIA", 1},
        {"CHOLESKY", 1}, {"LAPLACIANOF", 1},
    };
    for (const auto &r : rows)
        QTest::newRow(r.first) << QString::fromLatin1(r.first) << r.second;
}

void TestOperatorConventions::aritySlots()
{
    QFETCH(QString, keyword);
    QFETCH(int, arity);
    FixedValue producer(OperatorKit::parse(QStringLiteral("1")));
    // All four slots are tried for each keyword, so the refusals past the arity are checked as
    // well as the acceptances. Fresh items are made for each slot, so slot 2 is tested while slot
    // 1 is empty.
    for (int k = 1; k <= 4; ++k) {
        const bool taken = k <= arity;
        std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(keyword, false));
        // Confirms that the factory made the item asked for before its slots are judged.
        QCOMPARE(item->getName(), keyword);
        QCOMPARE(item->setArgSlot(k, &producer), taken);
        QCOMPARE(item->getArg(k) != nullptr, taken);

        // Through an arrow, as the board links: a refused slot keeps no arrow.
        std::unique_ptr<Calculus> linked(BuildCalculus::makeCalculus(keyword, false));
        Link *l = ItemKit::link(&producer, linked.get(), k);
        QCOMPARE(l != nullptr, taken);
        QCOMPARE(linked->getLink(k) != nullptr, taken);
        QCOMPARE(linked->getArg(k) != nullptr, taken);
        linked.reset();
        // The producer outlives the linked item and serves every round, so deleting the item must
        // also remove the arrow from the producer's list. In the refused case the list must be
        // empty as well.
        QVERIFY(producer.getLinksTo().isEmpty());
    }
}

// Arguments in slots 1 to 4 are the invariants ORDER, SIZE, ORDER, SIZE where
// the mask has a 1.
void TestOperatorConventions::formulas_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("formula");
    QTest::newRow("+ four") << "+" << "1111" << "[ORDER(G) + SIZE(G) + ORDER(G) + SIZE(G)]";
    QTest::newRow("+ two") << "+" << "11" << "[ORDER(G) + SIZE(G)]";
    // An empty slot 3 is skipped and slot 4 still appears. Slots 1 and 2 are required, so "101"
    // gives the missing argument text even though two arguments are present.
    QTest::newRow("+ 1,2,4") << "+" << "1101" << "[ORDER(G) + SIZE(G) + SIZE(G)]";
    QTest::newRow("+ one") << "+" << "1" << "MISSING ARGUMENT";
    QTest::newRow("+ 1,3") << "+" << "101" << "MISSING ARGUMENT";
    QTest::newRow("-") << "-" << "11" << "ORDER(G) - SIZE(G)";
    QTest::newRow("- one") << "-" << "1" << "MISSING ARGUMENT";
    QTest::newRow("- second only") << "-" << "01" << "MISSING ARGUMENT";
    QTest::newRow(".*") << ".*" << "11" << "ORDER(G) .* SIZE(G)";
    QTest::newRow("./") << "./" << "11" << "ORDER(G) ./ SIZE(G)";
    QTest::newRow("/") << "/" << "11" << "[ORDER(G) / SIZE(G)]";
    // Slots 3 and 4 are accepted but do not show in the formula, which is the same as with two
    // arguments; ADDCOLS with four behaves likewise.
    QTest::newRow("/ four") << "/" << "1111" << "[ORDER(G) / SIZE(G)]";
    QTest::newRow("*") << "*" << "11" << "[ORDER(G) * SIZE(G)]";
    QTest::newRow("* one") << "*" << "1" << "MISSING ARGUMENT";
    QTest::newRow("MMAX") << "MMAX" << "11" << "MMAX(ORDER(G),SIZE(G))";
    QTest::newRow("MMIN 1,2,4") << "MMIN" << "1101" << "MMIN(ORDER(G),SIZE(G),SIZE(G))";
    QTest::newRow("MMAX four") << "MMAX" << "1111" << "MMAX(ORDER(G),SIZE(G),ORDER(G),SIZE(G))";
    QTest::newRow("IFGE three") << "IFGE" << "111" << "MISSING ARGUMENT";
    QTest::newRow("IFGE") << "IFGE" << "1111" << "IFGE(ORDER(G),SIZE(G),ORDER(G),SIZE(G))";
    QTest::newRow("DIAG") << "DIAG" << "1" << "DIAG(ORDER(G))";
    QTest::newRow("DIAG none") << "DIAG" << "" << "MISSING ARGUMENT";
    QTest::newRow("COLUMN") << "COLUMN" << "11" << "COLUMN(ORDER(G),SIZE(G))";
    QTest::newRow("ADDCOLS one") << "ADDCOLS" << "1" << "MISSING ARGUMENT";
    QTest::newRow("ADDCOLS four") << "ADDCOLS" << "1111" << "ADDCOLS(ORDER(G),SIZE(G))";
    QTest::newRow("EXP") << "EXP" << "1" << "EXP(ORDER(G))";
    QTest::newRow("EXP none") << "EXP" << "" << "MISSING ARGUMENT";
    QTest::newRow("CENTER") << "CENTER" << "1" << "CENTER(ORDER(G))";
    // A 2 in the mask puts the item ORDER - SIZE in that slot, which shows that a formula is built
    // from the formulas of its arguments.
    QTest::newRow("nested") << "ABS" << "2" << "ABS(ORDER(G) - SIZE(G))";
    QTest::newRow("ANGLE") << "ANGLE" << "11" << "ANGLE(ORDER(G),SIZE(G))";
    QTest::newRow("CORR one") << "CORR" << "1" << "MISSING ARGUMENT";
    QTest::newRow("EUCLIDIANDIST") << "EUCLIDIANDIST" << "11" << "EUCLIDIANDIST(ORDER(G),SIZE(G))";
    QTest::newRow("ECORR") << "ECORR" << "1" << "ECORR(ORDER(G))";
    QTest::newRow("DPALINDROMIC none") << "DPALINDROMIC" << "" << "MISSING ARGUMENT";
    QTest::newRow("EIGENVALUES") << "EIGENVALUES" << "1" << "EIGENVALUES(ORDER(G))";
    QTest::newRow("INERTIA") << "INERTIA" << "1" << "INERTIA(ORDER(G))";
    QTest::newRow("CHOLESKY") << "CHOLESKY" << "1" << "CHOLESKY(ORDER(G))";
    QTest::newRow("LAPLACIANOF none") << "LAPLACIANOF" << "" << "MISSING ARGUMENT";
}

void TestOperatorConventions::formulas()
{
    QFETCH(QString, keyword);
    QFETCH(QString, mask);
    QFETCH(QString, formula);
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(keyword, false));
    std::unique_ptr<Calculus> order(BuildCalculus::makeCalculus("ORDER", false));
    std::unique_ptr<Calculus> size(BuildCalculus::makeCalculus("SIZE", false));
    std::unique_ptr<Calculus> difference(BuildCalculus::makeCalculus("-", false));
    difference->setArgSlot(1, order.get());
    difference->setArgSlot(2, size.get());
    for (int k = 0; k < mask.size(); ++k) {
        // The position decides the argument: even k, slots 1 and 3, takes ORDER and odd k takes
        // SIZE, so "1101" reads ORDER, SIZE, SIZE. The same item may fill two slots.
        Calculus *arg = mask[k] == '2' ? difference.get() : k % 2 == 0 ? order.get() : size.get();
        if (mask[k] != '0')
            QVERIFY(item->setArgSlot(k + 1, arg));
    }
    // Nothing has been computed at this point, so the formula must follow from the linked
    // arguments alone.
    QCOMPARE(item->formula(), formula);
}

void TestOperatorConventions::messageFollowsLastComputation()
{
    std::unique_ptr<Calculus> product(BuildCalculus::makeCalculus("*", true));
    // A 2 x 2 matrix cannot multiply a 1 x 3 row, so the first run leaves an error message in the
    // item.
    QVERIFY(OperatorKit::check(OperatorKit::run(*product, {"1,2;3,4", "1,2,3"}), "!ARG SIZE DIFFER").isEmpty());
    // The same item now gets a fitting column: 1 + 2 = 3 and 3 + 4 = 7. Its tooltip must return to
    // the plain "*", with no trace of the earlier message.
    const ItemKit::Outcome out = OperatorKit::run(*product, {"1,2;3,4", "1;1"});
    QCOMPARE(OperatorKit::check(out, "3;7"), QString());
    QCOMPARE(out.toolTip, QStringLiteral("*"));
}

void TestOperatorConventions::argumentInErrorSkipsRecompute()
{
    std::unique_ptr<Graph> g = ItemKit::makeGraph("P4");
    std::unique_ptr<Calculus> root(BuildCalculus::makeCalculus("SQRT", false));
    std::unique_ptr<Calculus> sum(BuildCalculus::makeCalculus("+", false));
    FixedValue minusOne(OperatorKit::parse("-1"));
    FixedValue two(OperatorKit::parse("2|1|1"));
    // The chain is -1 into SQRT, then SQRT and 2 into "+". The second argument of the sum is
    // valid, so its error can only come from the first.
    root->setArgSlot(1, &minusOne);
    sum->setArgSlot(1, root.get());
    sum->setArgSlot(2, &two);
    for (Calculus *c : std::initializer_list<Calculus *>{&minusOne, &two, root.get(), sum.get()})
        c->setGraph(g.get());
    g->changeBest();
    // The list runs from the arguments to the items that use them, so the root has already failed
    // when the sum is computed.
    for (Calculus *c : std::initializer_list<Calculus *>{&minusOne, &two, root.get(), sum.get()})
        c->compute(true);
    QVERIFY(root->getError());
    QVERIFY(sum->getError());
    // A sum with an argument in error must report no rows or columns, not the size of its valid
    // argument.
    QCOMPARE(sum->getNbRows(), 0);
    QCOMPARE(sum->getNbCols(), 0);
    for (Calculus *c : std::initializer_list<Calculus *>{&minusOne, &two, root.get(), sum.get()})
        c->setGraph(nullptr);
}

QTEST_MAIN(TestOperatorConventions)
#include "tst_operatorconventions.moc"
