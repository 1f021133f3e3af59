// FIRST, SECOND, LAST, VALUE AT and ROW: the cases of each shape, the order
// of the checks, index arguments tested before truncation, and tool tips.
#include "fixedvalue.h"

#include <QtTest>

#include <limits>
#include <memory>

using ItemKit::Matrix;
using ItemKit::column;
using ItemKit::number;
using ItemKit::row;

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();


// Terms are listed row by row: row 1 is 1 to 4 and row 3 is 9 to 12, so column 1 reads 1, 5, 9.
const Matrix m34 = matrixOf(3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

// A new item of the keyword computed on the argument A (with the given
// labels) and the position K; the arguments outlive the item.
struct IndexedCall {
    IndexedCall(const QString &keyword, const Matrix &argument, const QString &rowLabel, const QString &colLabel,
                const Matrix &index)
        : op(makeItem(keyword))
    {
        // Both arguments must hold their terms and labels before evaluate() runs; op already
        // exists by then, made in the initializer list.
        a.set(argument, rowLabel, colLabel);
        k.set(index, "1", "1");
        out = evaluate(*op, {&a, &k});
    }
    // Members are destroyed in the reverse of this order, out and op before k and a. Declaring op
    // above the arguments would let them go first while the item is still linked to them.
    FixedValue a{"A"}, k{"K"};
    std::unique_ptr<Calculus> op;
    ItemKit::Outcome out;
};
} // namespace

class TestSelections : public QObject
{
    Q_OBJECT

private slots:
    void picks_data();
    void picks();
    void pickFailuresKeepLabels_data();
    void pickFailuresKeepLabels();
    void valueAt_data();
    void valueAt();
    void rowSelection_data();
    void rowSelection();
    void rowSavesItsWordAfterAFailure();
    void formulasAndArity();
    void rowOfDistances();
};

void TestSelections::picks_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    QTest::addColumn<QString>("rowLabel");
    QTest::addColumn<QString>("colLabel");
    // The label columns hold what the result must carry, not what the argument has: picks() labels
    // each argument "r" and "c", and a result that is a single number must show "1" and "1".
    QTest::newRow("FIRST of a number") << "FIRST" << number(4) << number(4) << "1" << "1";
    QTest::newRow("LAST of a number") << "LAST" << number(4) << number(4) << "1" << "1";
    // A matrix gives a whole column, so the row label "r" survives and the column label becomes
    // "1". LAST takes column 4 of m34: 4, 8, 12.
    QTest::newRow("FIRST of a matrix") << "FIRST" << m34 << column({1, 5, 9}) << "r" << "1";
    QTest::newRow("SECOND of a matrix") << "SECOND" << m34 << column({2, 6, 10}) << "r" << "1";
    QTest::newRow("LAST of a matrix") << "LAST" << m34 << column({4, 8, 12}) << "r" << "1";
    const Matrix r5 = row({1, 2, 3, 4, 5});
    // A vector gives one term instead of a column, whichever way it lies: SECOND of the row 1 to 5
    // is 2, and SECOND of the column 7, 8 is 8.
    QTest::newRow("FIRST of a row") << "FIRST" << r5 << number(1) << "1" << "1";
    QTest::newRow("SECOND of a row") << "SECOND" << r5 << number(2) << "1" << "1";
    QTest::newRow("LAST of a row") << "LAST" << r5 << number(5) << "1" << "1";
    const Matrix c2 = column({7, 8});
    QTest::newRow("FIRST of a column") << "FIRST" << c2 << number(7) << "1" << "1";
    QTest::newRow("SECOND of a column") << "SECOND" << c2 << number(8) << "1" << "1";
    QTest::newRow("LAST of a column") << "LAST" << c2 << number(8) << "1" << "1";
}

void TestSelections::picks()
{
    QFETCH(QString, keyword);
    QFETCH(Matrix, argument);
    QFETCH(Matrix, expected);
    QFETCH(QString, rowLabel);
    QFETCH(QString, colLabel);
    FixedValue a;
    a.set(argument, "r", "c");
    std::unique_ptr<Calculus> op = makeItem(keyword);
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QVERIFY(!out.error);
    QCOMPARE(out.value, expected);
    QCOMPARE(out.sRows, rowLabel);
    QCOMPARE(out.sCols, colLabel);
    QCOMPARE(out.toolTip, keyword);
}

void TestSelections::pickFailuresKeepLabels_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    // The sizes given to the failing argument. A 1 by 1 argument is enough for FIRST and LAST but
    // has no second term for SECOND.
    QTest::newRow("FIRST with no rows") << "FIRST" << 0 << 3;
    QTest::newRow("LAST with no columns") << "LAST" << 3 << 0;
    QTest::newRow("SECOND of a number") << "SECOND" << 1 << 1;
}

void TestSelections::pickFailuresKeepLabels()
{
    QFETCH(QString, keyword);
    QFETCH(int, rows);
    QFETCH(int, cols);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    // With nothing linked the message is "Missing argument", distinct from the "Argument error" of
    // a linked argument that has unusable sizes.
    evaluate(*op, {});
    QCOMPARE(ItemKit::checkErrorState(*op, "Missing argument"), QString());
    FixedValue a;
    a.set(m34, "r", "c");
    // This success has to come first: it leaves the labels "r" and "1" on the item, which the
    // failure below must not disturb.
    QVERIFY(!evaluate(*op, {&a}).error);
    // The terms are still those of m34; only the sizes change, so an item has to go by the sizes
    // to notice the failure.
    a.set(m34, "r", "c", rows, cols);
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QCOMPARE(checkFailureKeepingLabels(out, "r", "1", "Argument error"), QString());
}

void TestSelections::valueAt_data()
{
    QTest::addColumn<Matrix>("vector");
    QTest::addColumn<Matrix>("index");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("message");
    const Matrix c4 = column({10, 20, 30, 40});
    // Positions count from 1 and lose their fraction: 2.9 becomes 2, the term 20.
    QTest::newRow("2.9 truncated") << c4 << number(2.9) << 20.0 << "";
    QTest::newRow("last") << c4 << number(4) << 40.0 << "";
    QTest::newRow("row vector") << row({5, 6, 7}) << number(3) << 7.0 << "";
    QTest::newRow("0") << c4 << number(0) << 0.0 << "Index out of bounds";
    QTest::newRow("-0.5") << c4 << number(-0.5) << 0.0 << "Index out of bounds";
    // Together with 4.99 and 5 this fixes the range for four terms: from 1 up to but not including
    // 5. So 4.99 is accepted, as position 4, while 0.5 is not rounded up to 1.
    QTest::newRow("0.5") << c4 << number(0.5) << 0.0 << "Index out of bounds";
    QTest::newRow("5") << c4 << number(5) << 0.0 << "Index out of bounds";
    QTest::newRow("4.99") << c4 << number(4.99) << 40.0 << "";
    // NaN, infinity, 1e300 and -4294967297, which is -(2^32 + 1), do not fit a 32-bit int, and C++
    // leaves such a conversion undefined. The range therefore has to be tested on the double,
    // before any cast.
    QTest::newRow("NaN") << c4 << number(NaN) << 0.0 << "Index out of bounds";
    QTest::newRow("infinity") << c4 << number(Inf) << 0.0 << "Index out of bounds";
    QTest::newRow("huge") << c4 << number(1e300) << 0.0 << "Index out of bounds";
    QTest::newRow("-huge") << c4 << number(-4294967297.0) << 0.0 << "Index out of bounds";
    QTest::newRow("index a vector") << c4 << row({1, 2, 3}) << 0.0 << "The second argument should be a number";
    // Both arguments are wrong here and in the next case, which pins the order of the checks: a
    // matrix in slot 1 is reported first, then an index that is no number, and only then a number
    // in slot 1, as the last case shows with a valid index.
    QTest::newRow("matrix") << matrixOf(3, 3, {}) << row({1, 2}) << 0.0 << "The first argument should be a vector";
    QTest::newRow("number and vector index") << number(1) << row({1, 2}) << 0.0 << "The second argument should be a number";
    QTest::newRow("number") << number(1) << number(1) << 0.0 << "Argument 1 should be a vector";
}

void TestSelections::valueAt()
{
    QFETCH(Matrix, vector);
    QFETCH(Matrix, index);
    QFETCH(double, expected);
    QFETCH(QString, message);
    const IndexedCall call("VALUE AT", vector, "n", "1", index);
    const ItemKit::Outcome &out = call.out;
    // For failing cases the expected 0.0 only fills the column; the return below keeps it from
    // being compared.
    if (!message.isEmpty()) {
        QCOMPARE(ItemKit::checkErrorState(*call.op, message), QString());
        return;
    }
    QVERIFY(!out.error);
    QCOMPARE(out.value, number(expected));
    QCOMPARE(out.sRows, QString("1"));
    QCOMPARE(out.sCols, QString("1"));
    // The tool tip differs from the keyword "VALUE AT" that makes the item.
    QCOMPARE(out.toolTip, QString("VECTOR VALUE AT"));
}

void TestSelections::rowSelection_data()
{
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("index");
    QTest::addColumn<Matrix>("expected");
    QTest::addColumn<QString>("message");
    const Matrix m43 = matrixOf(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    QTest::newRow("row 2") << m43 << number(2) << row({4, 5, 6}) << "";
    // 4.7 becomes 4, the last row, although it is greater than the number of rows.
    QTest::newRow("row 4.7") << m43 << number(4.7) << row({10, 11, 12}) << "";
    QTest::newRow("column vector") << column({1, 2, 3, 4, 5}) << number(3) << number(3) << "";
    QTest::newRow("row vector") << row({1, 2}) << number(1) << row({1, 2}) << "";
    // Unlike VALUE AT, ROW takes a plain number, as a matrix of one row: row 1 of 6 is 6.
    QTest::newRow("number") << number(6) << number(1) << number(6) << "";
    QTest::newRow("0") << m43 << number(0) << Matrix() << "Index out of bounds";
    QTest::newRow("5") << m43 << number(5) << Matrix() << "Index out of bounds";
    QTest::newRow("NaN") << m43 << number(NaN) << Matrix() << "Index out of bounds";
    QTest::newRow("-infinity") << m43 << number(-Inf) << Matrix() << "Index out of bounds";
    QTest::newRow("index a vector") << m43 << column({1, 2}) << Matrix() << "The second argument should be a number";
}

void TestSelections::rowSelection()
{
    QFETCH(Matrix, argument);
    QFETCH(Matrix, index);
    QFETCH(Matrix, expected);
    QFETCH(QString, message);
    const IndexedCall call("ROW", argument, "r", "c", index);
    const ItemKit::Outcome &out = call.out;
    if (!message.isEmpty()) {
        QCOMPARE(ItemKit::checkErrorState(*call.op, message), QString());
        return;
    }
    QVERIFY(!out.error);
    QCOMPARE(out.value, expected);
    QCOMPARE(out.sRows, QString("1"));
    // The column label comes from the argument even when the result is a single number, whereas
    // FIRST, SECOND and LAST label such a result "1".
    QCOMPARE(out.sCols, QString("c"));
}

void TestSelections::rowSavesItsWordAfterAFailure()
{
    FixedValue a("A"), k("K");
    a.set(column({1, 2}), "n", "1");
    // Position 3 of a column of two rows fails, and the failure replaces the tool tip with its
    // message.
    k.set(number(3), "1", "1");
    std::unique_ptr<Calculus> op = makeItem("ROW");
    evaluate(*op, {&a, &k});
    QCOMPARE(op->getToolTipText(), QString("Index out of bounds"));
    k.set(number(2), "1", "1");
    // The same item is used again: a success must put its own word back, or the old message would
    // stay beside a valid value.
    const ItemKit::Outcome out = evaluate(*op, {&a, &k});
    QVERIFY(!out.error);
    QCOMPARE(out.toolTip, QString("ROW"));
}

void TestSelections::formulasAndArity()
{
    FixedValue a("A"), k("K");
    for (const char *kw : {"FIRST", "SECOND", "LAST"}) {
        std::unique_ptr<Calculus> op = makeItem(kw);
        QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
        // These take one argument, so slot 2 refuses the link and slot 1 accepts it. The formula
        // then nests the argument's own, as in "FIRST(A(G))".
        QVERIFY(!op->setArg2(&a));
        QVERIFY(op->setArg1(&a));
        QCOMPARE(op->formula(), QString(kw) + "(A(G))");
    }
    for (const char *kw : {"VALUE AT", "ROW"}) {
        std::unique_ptr<Calculus> op = makeItem(kw);
        QVERIFY(!op->setArg3(&a));
        QVERIFY(!op->setArg4(&a));
        // Slot 2 is filled before slot 1 on purpose: one linked argument out of two must still
        // give the formula "MISSING ARGUMENT".
        QVERIFY(op->setArg2(&k));
        QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
        evaluate(*op, {nullptr, &k});
        QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());
        QVERIFY(op->setArg1(&a));
        QCOMPARE(op->formula(), QString(kw) + "(A(G),K(G))");
        // The argument has no rows while the index 1 is well formed. "Argument error" is expected
        // rather than "Index out of bounds", so the empty argument must be noticed before the
        // index is compared with the row count.
        a.set(column({1}), "n", "1", 0, 1);
        k.set(number(1), "1", "1");
        evaluate(*op, {&a, &k});
        QCOMPARE(ItemKit::checkErrorState(*op, "Argument error"), QString());
    }
}

void TestSelections::rowOfDistances()
{
    std::unique_ptr<Graph> g = ItemKit::makeGraph("P5");
    std::unique_ptr<Calculus> d = makeItem("DISTANCES"), op = makeItem("ROW");
    FixedValue k("K");
    k.set(number(3), "1", "1");
    const ItemKit::Outcome out = evaluate(*g, *op, {d.get(), &k});
    QVERIFY(!out.error);
    // In the path of five vertices the third is the middle one, at distances 2, 1, 0, 1, 2 from
    // the vertices in order.
    QCOMPARE(out.value, row({2, 1, 0, 1, 2}));
    QCOMPARE(out.sRows, QString("1"));
    // The label "n" is that of the columns of DISTANCES, carried through a real item here instead
    // of a fixed argument.
    QCOMPARE(out.sCols, QString("n"));
    QCOMPARE(op->formula(), QString("ROW(DISTANCES(G),K(G))"));
}

// The guiless main creates a QCoreApplication only, so nothing run from these tests may need a
// widget.
QTEST_GUILESS_MAIN(TestSelections)
#include "tst_selections.moc"
