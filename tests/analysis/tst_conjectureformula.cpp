/*
 * Checks how a linear relation, coefficients times names at most an offset, turns into text and
 * back. Each data function fills a table of rows and the test of the same name runs once per row,
 * so an edge case is added as a row. The writing half covers scaling, choice of side, digits and
 * quoting; the parsing half goes from text back to coefficients and offset.
 */
#include "analysis/conjectureformula.h"

#include <QtTest>

class TestConjectureFormula : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void consoleLine();
    void numbers_data();
    void numbers();
    void quoted_data();
    void quoted();
    void parse_data();
    void parse();
};

// Terms are divided by the scale and negative ones cross to the right. In the first row the scale
// is 0.25, so 0.5 gives 2 p, -0.25 gives 1 q on the right, 0.75 gives 3, and 1e-7 is dropped.
void TestConjectureFormula::text_data()
{
    QTest::addColumn<QVector<double> >("coefs");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("formula");
    QTest::newRow("mixed signs") << QVector<double> {0.5, -0.25, 0.0000001} << 0.75 << "2 p <= 1 q+3";
    QTest::newRow("negative offset") << QVector<double> {0.6, 0.3, -0.3} << -0.6 << "2 p+1 q+2 <= 1 r";
    // With no positive coefficient the relation is negated: -0.2 p - 0.4 q <= -0.6 over 0.2
    // becomes p + 2 q >= 3.
    QTest::newRow("no positive, offset below") << QVector<double> {-0.2, -0.4, 0} << -0.6 << "1 p+2 q >= 3";
    QTest::newRow("no positive, offset above") << QVector<double> {-0.2, -0.4, 0} << 0.4 << "1 p+2 q+2 >= 0";
    QTest::newRow("zero offset") << QVector<double> {0.5, 0.5, 0} << 0.0 << "1 p+1 q <= 0";
    // 0.0005 is too small to set the scale but still written: 0.0005 / 0.5 = 0.001.
    QTest::newRow("small coefficient keeps its term") << QVector<double> {0.5, 0.0005} << 0.0 << "1 p+0.001 q <= 0";
    // No coefficient is large enough to set the scale, so it stays at 1000 and 0.0005 becomes
    // 5e-07.
    QTest::newRow("all tiny: scale 1000") << QVector<double> {0.0005, -0.0002} << 0.0 << "5e-07 p <= 2e-07 q";
    QTest::newRow("offset within 1e-6") << QVector<double> {0.5, -0.5} << 0.0000005 << "1 p <= 1 q";
    QTest::newRow("no positive, offset within 1e-6") << QVector<double> {-0.5, -0.25} << -0.0000005 << "2 p+1 q >= 0";
    // With no term left the left side is empty, hence the leading blank.
    QTest::newRow("everything negligible") << QVector<double> {0.0000001, 0.0} << 0.0 << " >= 0";
}

void TestConjectureFormula::text()
{
    QFETCH(QVector<double>, coefs);
    QFETCH(double, offset);
    QFETCH(QString, formula);
    QCOMPARE(ConjectureFormula::text(coefs, offset, {"p", "q", "r"}), formula);
}

void TestConjectureFormula::consoleLine()
{
    QCOMPARE(ConjectureFormula::consoleLine("2 p <= 1 q+3", 4, 0.125, 2), QString("2 p <= 1 q+3 [4 ; 0.125] <2>"));
    // The scale is the smallest magnitude that is not negligible: 0.25 here, as 1e-7 is passed
    // over.
    QCOMPARE(ConjectureFormula::scale({0.5, -0.25, 0.0000001}), 0.25);
    QCOMPARE(ConjectureFormula::scale({0.0005}), 1000.0);
}

void TestConjectureFormula::numbers_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("2") << 2.0 << "2";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("1/3") << 1.0 / 3 << "0.333333";
    QTest::newRow("1e-4") << 0.0001 << "0.0001";
    QTest::newRow("1.5e-7") << 1.5e-7 << "1.5e-07";
    // Six significant digits, as %g gives: a million needs a seventh, so it turns to an exponent.
    QTest::newRow("1e6") << 1e6 << "1e+06";
}

void TestConjectureFormula::numbers()
{
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(ConjectureFormula::number(x), text);
}

// A name stays bare when it holds just letters, digits and underscores and does not start with a
// digit; otherwise its text could be taken for part of the formula.
void TestConjectureFormula::quoted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain word") << "ORDER" << "ORDER";
    QTest::newRow("digits and underscore") << "LAMBDA_1" << "LAMBDA_1";
    QTest::newRow("letters of any script") << "λ2" << "λ2";
    QTest::newRow("operator sign") << "-" << "\"-\"";
    QTest::newRow("plus inside") << "a+b" << "\"a+b\"";
    QTest::newRow("blank inside") << "my value" << "\"my value\"";
    QTest::newRow("led by a digit") << "2K" << "\"2K\"";
    QTest::newRow("square of its own") << "X^2" << "\"X^2\"";
    // A quote within a name is doubled, so it cannot be mistaken for the closing one.
    QTest::newRow("quote inside") << "x\"y" << "\"x\"\"y\"";
    QTest::newRow("empty") << "" << "\"\"";
}

void TestConjectureFormula::quoted()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QCOMPARE(ConjectureFormula::quoted(name), written);
}

void TestConjectureFormula::parse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QVector<double> >("coefs");
    QTest::addColumn<double>("offset");
    QTest::newRow("smaller") << "2 p <= 1 q+3" << true << QVector<double> {2, -1, 0} << 3.0;
    QTest::newRow("constant on the left") << "2 p+1 q+2 <= 1 \"r+s\"" << true << QVector<double> {2, 1, -1} << -2.0;
    // Relations with >= are read into the <= form, so the signs of both coefficients and constant
    // flip.
    QTest::newRow("larger, constant") << "1 p+2 q >= 3" << true << QVector<double> {-1, -2, 0} << -3.0;
    QTest::newRow("larger, zero") << "1 p+2 q+2 >= 0" << true << QVector<double> {-1, -2, 0} << 2.0;
    QTest::newRow("exponents") << "1e+06 p+1.5e-07 q <= 0" << true << QVector<double> {1e6, 1.5e-7, 0} << 0.0;
    QTest::newRow("quoted sign in a name") << "1 p <= 1 \"r+s\"+4.5" << true << QVector<double> {1, 0, -1} << 4.5;
    QTest::newRow("unknown name") << "1 p <= 1 x" << false << QVector<double>() << 0.0;
    QTest::newRow("unquoted name with a plus") << "1 p <= 1 r+s" << false << QVector<double>() << 0.0;
    QTest::newRow("no comparison") << "1 p" << false << QVector<double>() << 0.0;
    QTest::newRow("trailing plus") << "1 p+ <= 3" << false << QVector<double>() << 0.0;
}

void TestConjectureFormula::parse()
{
    QFETCH(QString, formula);
    QFETCH(bool, reads);
    QFETCH(QVector<double>, coefs);
    QFETCH(double, offset);
    QVector<double> gotCoefs;
    double gotOffset = 0;
    // Names are given as they appear in the text, so the third one carries its quotes; a name
    // absent from the formula gets coefficient 0.
    QCOMPARE(ConjectureFormula::parse(formula, {"p", "q", "\"r+s\""}, gotCoefs, gotOffset), reads);
    // For rejected text the outputs are not compared; those rows hold fillers.
    if (!reads)
        return;
    QCOMPARE(gotCoefs, coefs);
    QCOMPARE(gotOffset, offset);
}

QTEST_GUILESS_MAIN(TestConjectureFormula)
#include "tst_conjectureformula.moc"
