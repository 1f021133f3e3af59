/*
 * Checks operators that work term by term (MMAX, MMIN, IFGE) and operators that build or cut
 * shapes (DIAG, COLUMN, ADDCOLS). The cases are mostly table rows of text, where ";" parts rows,
 * "," parts columns and "|" introduces the labels; values() hands them to
 * OperatorKit::checkKeyword, which returns an empty string on a match. The other two tests build
 * arguments in code: one runs a single DIAG item on vectors of changing length, the other joins
 * columns up to the limit of 32 and past it.
 */
#include "operatorkit.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <memory>

// Extrema, the term-wise condition and the shape builders.
class TestShapeOperators : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void diagonalFollowsItsArgument();
    void addColumnsUpToTheWidth();
};

// Arguments slot by slot, separated by " & " ("-" leaves a slot empty);
// the expected value with its labels, or "!" and the error message.
void TestShapeOperators::values_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");

    // A number is compared with each term of the other argument: 1, 5, 3, -2 against 3 give 3, 5,
    // 3, 3. The labels are the vector's, also when it is in slot 2, as in the next case.
    QTest::newRow("MMAX vector and 3") << "MMAX" << "1;5;3;-2|n|1 & 3|1|1" << "3;5;3;3|n|1";
    QTest::newRow("MMIN 3 and vector") << "MMIN" << "3|1|1 & 1;5;3;-2|n|1" << "1;3;3;-2|n|1";
    // With a number in the first pair the third argument is not read, so its different shape
    // raises no error. After two matrices it does count, and a number there is not spread but
    // refused.
    QTest::newRow("MMAX number ignores 3") << "MMAX" << "1;5 & 3 & 1,2,3" << "3;5";
    QTest::newRow("MMAX three matrices") << "MMAX" << "1,9;0,0|n|n & 2,1;0,5 & 0,0;7,1" << "2,9;7,5|n|n";
    QTest::newRow("MMAX third a number") << "MMAX" << "1,9;0,0 & 2,1;0,5 & 4" << "!ARG SIZE DIFFER";
    // An empty slot 3 does not hide slot 4: the minimum of 4, 5, 1 is 1 and that of 4, 3, 9 is 3.
    QTest::newRow("MMIN slot 3 empty") << "MMIN" << "4,4 & 5,3 & - & 1,9" << "1,3";
    QTest::newRow("MMAX two numbers") << "MMAX" << "1|a|b & 2|c|d" << "2|a|b";
    // Nothing after the " & " means an argument that is linked but empty, hence "Argument error";
    // a "-" means no link, hence "Missing arguments".
    QTest::newRow("MMAX number and empty") << "MMAX" << "1 & " << "!Argument error";
    QTest::newRow("MMAX empty third") << "MMAX" << "1,2 & 1,2 & " << "!Argument error";
    QTest::newRow("MMAX shapes differ") << "MMAX" << "1,2 & 1;2" << "!ARG SIZE DIFFER";
    QTest::newRow("MMIN missing") << "MMIN" << "- & 1" << "!Missing arguments";

    // The first may fall short by a small margin: 5e-7 still counts as greater or equal, 2e-6 does
    // not.
    QTest::newRow("IFGE within margin") << "IFGE" << "1 & 1.0000005 & 3|x|y & 4" << "3|x|y";
    QTest::newRow("IFGE beyond margin") << "IFGE" << "1 & 1.000002 & 3 & 4" << "4";
    // Each term chooses for itself: 1 >= 2 fails and takes -1, 5 >= 5 and 2 >= 1 hold and take 20
    // and 30.
    QTest::newRow("IFGE vectors") << "IFGE" << "1;5;2 & 2;5;1 & 10;20;30|n|1 & -1;-2;-3" << "-1;20;30|n|1";
    QTest::newRow("IFGE three linked") << "IFGE" << "1 & 2 & 3" << "!Missing arguments";
    QTest::newRow("IFGE empty fourth") << "IFGE" << "1 & 2 & 3 & " << "!Argument error";
    // Unlike MMAX, IFGE spreads no number: all four arguments need the same size, even when each
    // pair agrees within itself.
    QTest::newRow("IFGE first pair differs") << "IFGE" << "1;2 & 1 & 3;4 & 5;6" << "!ARG SIZE ERROR";
    QTest::newRow("IFGE pairs differ") << "IFGE" << "1 & 2 & 3;4 & 5;6" << "!ARG SIZE ERROR";
    QTest::newRow("IFGE second pair larger") << "IFGE" << "1;2 & 1;2 & 3;4;5 & 5;6;7" << "!ARG SIZE ERROR";

    QTest::newRow("DIAG column") << "DIAG" << "1;2;3|n|1" << "1,0,0;0,2,0;0,0,3|n|n";
    // A row and a column give the same matrix, and both its labels come from the long side of the
    // vector, here "n".
    QTest::newRow("DIAG row") << "DIAG" << "1,2,3|1|n" << "1,0,0;0,2,0;0,0,3|n|n";
    QTest::newRow("DIAG number") << "DIAG" << "1" << "!Argument 1 should be a vector";
    QTest::newRow("DIAG matrix") << "DIAG" << "1,2;3,4" << "!The argument should be a vector";
    QTest::newRow("DIAG empty") << "DIAG" << "" << "!Argument error";
    QTest::newRow("DIAG missing") << "DIAG" << "-" << "!Missing argument";

    const QString m43 = "1,2,3;4,5,6;7,8,9;10,11,12|n|m";
    QTest::newRow("COLUMN 3") << "COLUMN" << m43 + " & 3" << "3;6;9;12|n|1";
    QTest::newRow("COLUMN 2.9") << "COLUMN" << m43 + " & 2.9" << "2;5;8;11|n|1";
    // "0.5" is refused, not rounded, and "3e10" is beyond a 32-bit int. The fraction is dropped
    // only inside the range, as 2.9 gives column 2.
    for (const char *k : {"0", "0.5", "4", "-1", "nan", "inf", "3e10"})
        QTest::newRow(qPrintable(QStringLiteral("COLUMN ") + k)) << "COLUMN" << m43 + " & " + k << "!Invalid column number";
    QTest::newRow("COLUMN by a row") << "COLUMN" << m43 + " & 1,2" << "!The second argument should be a number";
    QTest::newRow("COLUMN of a row") << "COLUMN" << "1,2,3,4,5|1|n & 4" << "4|1|1";
    QTest::newRow("COLUMN empty number") << "COLUMN" << m43 + " & " << "!Argument error";
    QTest::newRow("COLUMN missing") << "COLUMN" << m43 << "!Missing arguments";

    QTest::newRow("ADDCOLS 2 and 3") << "ADDCOLS" << "1,2;3,4|n|2 & 5,6,7;8,9,10" << "1,2,5,6,7;3,4,8,9,10|n|NA";
    // An empty slot 2 is skipped, but slot 1 is required. Joined columns are labelled "NA", while
    // a lone argument keeps its own label.
    QTest::newRow("ADDCOLS 1 and 3") << "ADDCOLS" << "1;2|n|1 & - & 3;4" << "1,3;2,4|n|NA";
    QTest::newRow("ADDCOLS alone") << "ADDCOLS" << "1;2|n|1" << "1;2|n|1";
    QTest::newRow("ADDCOLS four") << "ADDCOLS" << "1 & 2 & 3 & 4" << "1,2,3,4";
    QTest::newRow("ADDCOLS rows differ") << "ADDCOLS" << "1;2 & 1;2;3" << "!Unmatching dimension";
    QTest::newRow("ADDCOLS empty") << "ADDCOLS" << "1;2 & " << "!Argument error";
    QTest::newRow("ADDCOLS missing") << "ADDCOLS" << "- & 1" << "!Missing arguments";
}

void TestShapeOperators::values()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    QCOMPARE(OperatorKit::checkKeyword(keyword, args, expected), QString());
}

void TestShapeOperators::diagonalFollowsItsArgument()
{
    std::unique_ptr<Calculus> diag(BuildCalculus::makeCalculus("DIAG", false));
    QCOMPARE(OperatorKit::check(OperatorKit::run(*diag, {"1;2;3"}), "1,0,0;0,2,0;0,0,3"), QString());
    // The same item shrinks from 3 by 3 to 2 by 2, so neither its size nor its terms may be left
    // over from the run before.
    QCOMPARE(OperatorKit::check(OperatorKit::run(*diag, {"4;5"}), "4,0;0,5"), QString());
    QString column32;
    for (int i = 0; i < 32; ++i)
        column32 += (i ? ";" : "") + QString::number(i + 1);
    const ItemKit::Outcome out = OperatorKit::run(*diag, {column32});
    QCOMPARE(out.rows, 32);
    QCOMPARE(out.cols, 32);
    QCOMPARE(out.value[31][31], 32.0);
    QCOMPARE(out.value[31][30], 0.0);
}

void TestShapeOperators::addColumnsUpToTheWidth()
{
    QString row16, row17;
    for (int j = 0; j < 17; ++j) {
        if (j < 16)
            row16 += (j ? "," : "") + QString::number(j);
        // row17 gets one term more than row16, the smallest step past the limit when joined to it.
        row17 += (j ? "," : "") + QString::number(j);
    }
    const ItemKit::Outcome full = OperatorKit::runBoth("ADDCOLS", {row16, row16});
    QCOMPARE(full.cols, 32);
    // Column 32 is the last term of the second argument, 15.
    QCOMPARE(full.value[0][31], 15.0);
    QCOMPARE(OperatorKit::check(OperatorKit::runBoth("ADDCOLS", {row16, row17}), "!Too many columns"), QString());
    // 16 + 1 + 16 = 33, though each two of the three would fit: the limit applies to the sum of
    // all the slots.
    QCOMPARE(OperatorKit::check(OperatorKit::runBoth("ADDCOLS", {row16, "1", row16}), "!Too many columns"), QString());
}

QTEST_MAIN(TestShapeOperators)
#include "tst_shapeoperators.moc"
