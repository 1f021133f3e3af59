/*
 * Checks operators that work on each term of a number, vector or matrix, plus CENTER, which
 * subtracts a mean. Arguments and expected results are written as text that OperatorKit parses,
 * and an expected text starting with "!" stands for an error message. One table covers values, the
 * tolerance near integers and zero, and arguments refused as a whole for one bad term. The other
 * runs a single item twice, with a good argument and then a bad one, because the labels after a
 * failure depend on what the item held before.
 */
#include "operatorkit.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <memory>

// ABS, CEIL, EXP, FLOOR, SQRT and CENTER.
class TestMapOperators : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void labelsAfterFailures_data();
    void labelsAfterFailures();
};

void TestMapOperators::values_data()
{
    // In args a comma separates the terms of a row, a semicolon ends a row, and "|n|1" adds the
    // row and column labels. "-" stands for a missing argument and "" for an empty one, which give
    // different messages.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");

    // 2.9999995 is 5e-7 below 3 and counts as 3, while 2.999998, 2e-6 below, goes down to 2.
    QTest::newRow("FLOOR 2.9999995") << "FLOOR" << "2.9999995" << "3";
    QTest::newRow("FLOOR 2.999998") << "FLOOR" << "2.999998" << "2";
    QTest::newRow("FLOOR -0.0000001") << "FLOOR" << "-0.0000001" << "0";
    QTest::newRow("FLOOR -1.5") << "FLOOR" << "-1.5|n|1" << "-2|n|1";
    QTest::newRow("CEIL 2.0000001") << "CEIL" << "2.0000001" << "3";
    QTest::newRow("CEIL 2") << "CEIL" << "2,-2.5|1|n" << "2,-2|1|n";
    QTest::newRow("SQRT small positive") << "SQRT" << "0.0000005" << "0";
    QTest::newRow("SQRT small negative") << "SQRT" << "-0.000001" << "0";
    QTest::newRow("SQRT 1e-6") << "SQRT" << "0.000001" << "0.001";
    QTest::newRow("SQRT vector") << "SQRT" << "4;0;9|n|1" << "2;0;3|n|1";
    QTest::newRow("SQRT negative term") << "SQRT" << "4;-0.01;9|n|1" << "!SQRT needs non negative arguments.";
    QTest::newRow("SQRT minus infinity") << "SQRT" << "-inf" << "!SQRT needs non negative arguments.";
    QTest::newRow("CENTER number") << "CENTER" << "5" << "0";
    QTest::newRow("CENTER column") << "CENTER" << "1;2;6|n|1" << "-2;-1;3|n|1";
    QTest::newRow("CENTER matrix") << "CENTER" << "0,1;1,0|n|n" << "-0.5,0.5;0.5,-0.5|n|n";
    QTest::newRow("CENTER missing") << "CENTER" << "-" << "!Missing arguments";
    QTest::newRow("CENTER empty") << "CENTER" << "" << "!Argument error";
    QTest::newRow("ABS column") << "ABS" << "-1;2;-3|n|1" << "1;2;3|n|1";
    // exp(-1000) underflows to 0 and is a valid result. 710 is past the last exponent a double can
    // hold, about 709.78, and fails the whole argument even beside a good term.
    QTest::newRow("EXP") << "EXP" << "0,1;-inf,-1000" << "1,2.718281828459045;0,0";
    QTest::newRow("EXP largest") << "EXP" << "709" << "8.218407461554972e307";
    QTest::newRow("EXP overflow") << "EXP" << "1;710" << "!EXP overflow";
    QTest::newRow("EXP infinity") << "EXP" << "inf" << "!EXP overflow";
    QTest::newRow("EXP missing") << "EXP" << "-" << "!Missing argument";
    QTest::newRow("EXP empty") << "EXP" << "" << "!Argument error";
    QTest::newRow("FLOOR empty") << "FLOOR" << "" << "!Argument error";
    QTest::newRow("SQRT missing") << "SQRT" << "-" << "!Missing argument";
}

void TestMapOperators::values()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    // Relative to the first expected term, which may be near the largest double.
    const double scale = qMax(1.0, std::fabs(OperatorKit::parse(expected).terms.value(0).value(0)));
    // For EXP of 709 the tolerance grows to about 8.2e295; for an expected 0.001 it stays at
    // 1e-12. An empty string means agreement.
    QCOMPARE(OperatorKit::checkKeyword(keyword, args, expected, 1e-12 * scale), QString());
}

// After a success labelled "n", "1": the labels and message a failure leaves.
void TestMapOperators::labelsAfterFailures_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("labels");
    QTest::newRow("ABS empty") << "ABS" << "" << "Argument error" << "n,1";
    QTest::newRow("ABS missing") << "ABS" << "-" << "Missing argument" << "NA,NA";
    QTest::newRow("CEIL empty") << "CEIL" << "" << "Argument error" << "n,1";
    QTest::newRow("CEIL missing") << "CEIL" << "-" << "Missing argument" << "n,1";
    QTest::newRow("EXP empty") << "EXP" << "" << "Argument error" << "NA,NA";
    QTest::newRow("FLOOR missing") << "FLOOR" << "-" << "Missing argument" << "NA,NA";
}

void TestMapOperators::labelsAfterFailures()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, message);
    QFETCH(QString, labels);
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(keyword, false));
    const ItemKit::Outcome before = OperatorKit::run(*item, {"1;2|n|1"});
    // Pins the starting labels, so that "n,1" after the failure means they were kept and "NA,NA"
    // that they were reset.
    QCOMPARE(before.sRows + "," + before.sCols, QStringLiteral("n,1"));
    const ItemKit::Outcome out = OperatorKit::run(*item, {args});
    QVERIFY(out.error);
    QCOMPARE(out.rows, 0);
    QCOMPARE(out.cols, 0);
    QCOMPARE(out.toolTip, message);
    QCOMPARE(out.sRows + "," + out.sCols, labels);
}

QTEST_MAIN(TestMapOperators)
#include "tst_mapoperators.moc"
