#include "operatorkit.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <memory>

// ANGLE, CORR, EUCLIDIANDIST, ECORR and DPALINDROMIC.
class TestVectorMeasures : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void edgeCorrelationWithoutSpread_data();
    void edgeCorrelationWithoutSpread();
};

// Arguments slot by slot, separated by " & ", on the graph named; the
// expected value with its labels, or "!" and the error message (with the
// labels left when they are not "NA", "NA").
void TestVectorMeasures::values_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ANGLE right") << "ANGLE" << "1;0 & 0;1" << "P4" << "1.5707963267948966|1|1";
    QTest::newRow("ANGLE parallel") << "ANGLE" << "1;1 & 2;2" << "P4" << "0|1|1";
    QTest::newRow("ANGLE numbers") << "ANGLE" << "2 & -3" << "P4" << "3.141592653589793|1|1";
    QTest::newRow("ANGLE rows") << "ANGLE" << "1,0,1 & 0,1,1" << "P4" << "1.0471975511965979";
    QTest::newRow("ANGLE zero vector") << "ANGLE" << "0;0 & 1;1" << "P4" << "!NUMERICAL ERROR: DIV by 0|1|1";
    QTest::newRow("ANGLE column and row") << "ANGLE" << "1;2;3 & 1,2,3" << "P4" << "!ARG SIZE DIFFER|1|1";
    QTest::newRow("ANGLE matrix") << "ANGLE" << "1,2,3;4,5,6;7,8,9 & 1,2,3;4,5,6;7,8,9" << "P4" << "!VECTORS NEEDED|1|1";
    QTest::newRow("ANGLE empty second") << "ANGLE" << "1;2 & " << "P4" << "!Argument error|1|1";
    QTest::newRow("ANGLE missing") << "ANGLE" << "1;2" << "P4" << "!Missing arguments|1|1";
    QTest::newRow("CORR proportional") << "CORR" << "1;2;3 & 2;4;6" << "P4" << "1|1|1";
    QTest::newRow("CORR no average") << "CORR" << "1;2;3 & 3;2;1" << "P4" << "0.7142857142857143|1|1";
    QTest::newRow("CORR opposite") << "CORR" << "1;2 & -1;-2" << "P4" << "-1";
    QTest::newRow("CORR sizes") << "CORR" << "1;2;3 & 1;2" << "P4" << "!ARG SIZE DIFFER|1|1";

    QTest::newRow("EUCLIDIANDIST 3-4-5") << "EUCLIDIANDIST" << "0;0 & 3;4" << "P4" << "5|1|1";
    QTest::newRow("EUCLIDIANDIST matrices") << "EUCLIDIANDIST" << "1,2;3,4 & 1,2;3,6" << "P4" << "2|1|1";
    QTest::newRow("EUCLIDIANDIST column and row") << "EUCLIDIANDIST" << "1;2 & 1,2" << "P4" << "!ARG SIZE DIFFER";
    QTest::newRow("EUCLIDIANDIST empty") << "EUCLIDIANDIST" << " & 1" << "P4" << "!Argument error";

    QTest::newRow("ECORR P3") << "ECORR" << "1;2;1" << "P3" << "-1|1|1";
    QTest::newRow("ECORR P4") << "ECORR" << "1;2;3;4" << "P4" << "0.45454545454545453|1|1";
    QTest::newRow("ECORR C4 alternating") << "ECORR" << "1;0;1;0" << "C4" << "-1";
    QTest::newRow("ECORR star") << "ECORR" << "5;1;2;3" << "K1,3" << "-0.8709677419354839";
    QTest::newRow("ECORR too long") << "ECORR" << "1;2;1;0" << "P3" << "!COLUMN VECTOR NEEDED WITH n ENTRIES|1|1";
    QTest::newRow("ECORR row") << "ECORR" << "1,2,1" << "P3" << "!COLUMN VECTOR NEEDED WITH n ENTRIES|1|1";
    QTest::newRow("ECORR missing") << "ECORR" << "-" << "P3" << "!Missing arguments|1|1";

    QTest::newRow("DPALINDROMIC palindrome") << "DPALINDROMIC" << "1;2;3;2;1" << "P4" << "0|1|1";
    QTest::newRow("DPALINDROMIC column") << "DPALINDROMIC" << "1;2;3" << "P4" << "2|1|1";
    QTest::newRow("DPALINDROMIC row") << "DPALINDROMIC" << "1,2,3" << "P4" << "2|1|1";
    QTest::newRow("DPALINDROMIC pair") << "DPALINDROMIC" << "1,5" << "P4" << "4";
    QTest::newRow("DPALINDROMIC number") << "DPALINDROMIC" << "1" << "P4" << "!Argument 1 should be a vector|1|1";
    QTest::newRow("DPALINDROMIC matrix") << "DPALINDROMIC" << "1,2;3,4" << "P4" << "!The argument should be a vector|1|1";
    QTest::newRow("DPALINDROMIC missing") << "DPALINDROMIC" << "-" << "P4" << "!Missing argument|1|1";
}

void TestVectorMeasures::values()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, graph);
    QFETCH(QString, expected);
    QCOMPARE(OperatorKit::checkKeyword(keyword, args, expected, 1e-12, graph), QString());
}

// The value 1 marked as an error, with the message of the success kept.
void TestVectorMeasures::edgeCorrelationWithoutSpread_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("vector");
    QTest::newRow("edgeless") << "E3" << "1;2;3";
    QTest::newRow("K3 constant") << "K3" << "2;2;2";
    QTest::newRow("2K2 constant") << "2K2" << "4;4;4;4";
}

void TestVectorMeasures::edgeCorrelationWithoutSpread()
{
    QFETCH(QString, graph);
    QFETCH(QString, vector);
    const ItemKit::Outcome out = OperatorKit::runBoth("ECORR", {vector}, graph);
    QVERIFY(out.error);
    QCOMPARE(out.rows, 1);
    QCOMPARE(out.cols, 1);
    QCOMPARE(out.value[0][0], 1.0);
    QCOMPARE(out.toolTip, QStringLiteral("ECORR"));
    QCOMPARE(out.sRows + out.sCols, QStringLiteral("11"));
}

QTEST_MAIN(TestVectorMeasures)
#include "tst_vectormeasures.moc"
