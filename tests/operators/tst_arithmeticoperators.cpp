/*
 * Checks the entry-wise operators +, -, .*, / and ./ and the matrix product *. Most cases are
 * table rows of text, holding the arguments and either the expected value or an error, which
 * values() hands to OperatorKit::checkKeyword. They cover how a single number spreads over a
 * matrix, which argument gives the labels, when shapes are refused and how small a divisor may be.
 * A last test compares a 32 x 32 product with a plain triple loop.
 */
#include "operatorkit.h"

#include <QtTest>

class TestArithmeticOperators : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void productAtFullSize();
};

// Arguments slot by slot, separated by " & " ("-" leaves a slot empty);
// the expected value with its labels, or "!" and the error message.
void TestArithmeticOperators::values_data()
{
    // In a value, commas separate columns and semicolons rows, followed by the row and column
    // labels after bars. So 1;2;3|n|1 is a column of three terms labelled n by 1.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("+ copy of argument 1") << "+" << "1,2;3,4|n|n" << "1,2;3,4|n|n";
    // With numbers only, the labels of argument 1 win.
    QTest::newRow("+ four numbers") << "+" << "1|a|b & 2|c|d & 3 & 4" << "10|a|b";
    QTest::newRow("+ matrix and number") << "+" << "1,2;3,4|n|n & 2|1|1" << "3,4;5,6|n|n";
    QTest::newRow("+ number and matrix") << "+" << "2|1|1 & 1,2;3,4|n|n" << "3,4;5,6|n|n";
    // Both numbers spread over the column: 1 + (1, 2, 3) + 2 gives 4, 5, 6, with the labels of the
    // column and not those of argument 1.
    QTest::newRow("+ 1, V, 2") << "+" << "1|1|1 & 1;2;3|n|1 & 2|1|1" << "4;5;6|n|1";
    QTest::newRow("+ column and row") << "+" << "1;2;3 & 1,2,3" << "!ARG SIZE DIFFER";
    // An unused slot after the first is passed over.
    QTest::newRow("+ slots 1 and 3") << "+" << "1;2|n|1 & - & 10;20" << "11;22|n|1";
    QTest::newRow("+ three matrices") << "+" << "1,2 & 10,20 & 100,200" << "111,222";
    QTest::newRow("+ missing") << "+" << "- & 1" << "!Missing arguments";
    // A blank slot is an argument that is present but has no terms, unlike the dash, and it gives
    // another message. The trailing blanks in these strings therefore matter.
    QTest::newRow("+ empty first") << "+" << " & 1" << "!Argument error";
    QTest::newRow("+ empty fourth") << "+" << "1 & 2 & 3 & " << "!Argument error";
    QTest::newRow("+ bad fourth") << "+" << "1,2 & 1,2 & 1,2 & 1;2" << "!ARG SIZE DIFFER";

    QTest::newRow("- number minus vector") << "-" << "10|1|1 & 1;2;3|n|1" << "9;8;7|n|1";
    QTest::newRow("- vector minus number") << "-" << "1;2;3|n|1 & 1|1|1" << "0;1;2|n|1";
    QTest::newRow("- two numbers") << "-" << "5|a|b & 3|c|d" << "2|a|b";
    QTest::newRow("- labels of argument 1") << "-" << "5,6|x|y & 1,2|u|v" << "4,4|x|y";
    QTest::newRow("- empty second") << "-" << "5,6 & " << "!Argument error";
    // The number must not hide the empty argument by spreading over nothing.
    QTest::newRow("- number and empty") << "-" << "5 & " << "!Argument error";
    QTest::newRow("- shapes differ") << "-" << "1,2 & 1,2,3" << "!ARG SIZE DIFFER";
    QTest::newRow("- missing second") << "-" << "1" << "!Missing arguments";

    QTest::newRow(".* term by term") << ".*" << "1,2;3,4 & 5,6;7,8" << "5,12;21,32";
    QTest::newRow(".* number") << ".*" << "3 & 1,2|1|n" << "3,6|1|n";

    // A divisor is refused when its magnitude is below 1e-6: 0.0000005 fails, while exactly 1e-6
    // passes and gives 1000000. One such term is enough to refuse the whole result.
    QTest::newRow("/ number by tiny term") << "/" << "1 & 1;0.0000005" << "!NUMERICAL ERROR: DIV by 0";
    QTest::newRow("/ number by 1e-6") << "/" << "1 & 1;0.000001|n|1" << "1;1000000|n|1";
    QTest::newRow("/ by zero number") << "/" << "1,2 & 0" << "!NUMERICAL ERROR: DIV by 0";
    // The limit applies to the absolute value, so a small negative divisor is refused as well.
    QTest::newRow("/ by negative tiny") << "/" << "1,2 & -0.0000009" << "!NUMERICAL ERROR: DIV by 0";
    QTest::newRow("/ by exactly 1e-6") << "/" << "1,2 & -0.000001" << "-1000000,-2000000";
    QTest::newRow("/ number over vector") << "/" << "4 & 2;8|n|1" << "2;0.5|n|1";
    // With equal shapes this operator takes the labels of argument 2, while ./ below takes those
    // of argument 1.
    QTest::newRow("/ labels of argument 2") << "/" << "4,9|x|y & 2,3|u|v" << "2,3|u|v";
    QTest::newRow("/ same shape zero") << "/" << "4,9 & 2,0" << "!NUMERICAL ERROR: DIV by 0";
    QTest::newRow("/ fourth slot ignored") << "/" << "4 & 2 & 7,7 & " << "2";
    QTest::newRow("/ empty second") << "/" << "4 & " << "!Argument error";

    // A number in front is the divisor here: (2, 8) by 4 gives 0.5 and 2. The / operator turns the
    // same arguments into 2 and 0.5.
    QTest::newRow("./ 4 and (2, 8)") << "./" << "4|1|1 & 2;8|n|1" << "0.5;2|n|1";
    // This operator has its own message for a divisor near zero, so the two texts are not
    // interchangeable.
    QTest::newRow("./ zero number first") << "./" << "0 & 2;8" << "!Division by 0";
    QTest::newRow("./ tiny number first") << "./" << "0.0000005 & 2;8" << "!Division by 0";
    QTest::newRow("./ zero term") << "./" << "2;8 & 1;0" << "!Division by 0";
    QTest::newRow("./ by number") << "./" << "2;8 & 4" << "0.5;2";
    QTest::newRow("./ labels of argument 1") << "./" << "4,9|x|y & 2,3|u|v" << "2,3|x|y";

    QTest::newRow("* numbers") << "*" << "3|a|b & 4|c|d" << "12|a|b";
    QTest::newRow("* number times matrix") << "*" << "2 & 1,2;3,4|n|n" << "2,4;6,8|n|n";
    QTest::newRow("* matrix times number") << "*" << "1,2;3,4|n|n & 2" << "2,4;6,8|n|n";
    // Sizes decide whether a product exists, not labels: n and m differ inside and it is still
    // formed. The result takes the row label of the first argument and the column label of the
    // second.
    QTest::newRow("* matrix times column") << "*" << "1,2;3,4|n|n & 1;1|m|1" << "3;7|n|1";
    QTest::newRow("* two columns") << "*" << "1;2 & 3;4" << "!ARG SIZE DIFFER";
    // A row times a column is 4 + 10 + 18 = 32, a single number labelled 1 by 1.
    QTest::newRow("* scalar product") << "*" << "1,2,3|1|n & 4;5;6|n|1" << "32|1|1";
    QTest::newRow("* outer product") << "*" << "1;2|n|1 & 3,4,5|1|m" << "3,4,5;6,8,10|n|m";
    // The first row gives 1 + 0 + 3 = 4 and 0 + 2 + 3 = 5.
    QTest::newRow("* 2x3 by 3x2") << "*" << "1,2,3;4,5,6 & 1,0;0,1;1,1" << "4,5;10,11";
    // A 0 skipped must not hide 0 times an infinite term.
    QTest::newRow("* zero times infinity") << "*" << "0,1 & inf,1;1,1" << "nan,1";
    // The first row gives 2 * 3 = 6 and 2 * 4 = 8; a row of zeros must still come out as zeros.
    QTest::newRow("* zeros skipped") << "*" << "0,2;0,0 & 5,-1;3,4" << "6,8;0,0";
    QTest::newRow("* same shape is no product") << "*" << "1,2,3;4,5,6 & 1,2,3;4,5,6" << "!ARG SIZE DIFFER";
    QTest::newRow("* number and empty") << "*" << "2 & " << "!Argument error";
    QTest::newRow("* empty first") << "*" << " & 2" << "!Argument error";
    QTest::newRow("* missing") << "*" << "2" << "!Missing arguments";
}

void TestArithmeticOperators::values()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    // An empty string means agreement; any other text appears in the failure message.
    QCOMPARE(OperatorKit::checkKeyword(keyword, args, expected), QString());
}

// A 32 x 32 product, each term summed in increasing k.
void TestArithmeticOperators::productAtFullSize()
{
    QStringList a, b;
    for (int i = 0; i < 32; ++i) {
        QStringList ra, rb;
        for (int j = 0; j < 32; ++j) {
            // The fraction is appended to the text, so -5 becomes -5.25 and 0 becomes 0.25, and no
            // factor is zero. Quarters times halves are multiples of 0.125, which doubles of this
            // size hold exactly, so rounding plays no part in the sums.
            ra << QString::number((i * 7 + j * 3) % 11 - 5) + ".25";
            rb << QString::number((i + 2 * j) % 5) + ".5";
        }
        a << ra.join(',');
        b << rb.join(',');
    }
    const ItemKit::Outcome out = OperatorKit::runBoth("*", {a.join(';'), b.join(';')});
    QCOMPARE(out.rows, 32);
    QCOMPARE(out.cols, 32);
    // The expected factors are read from the same text the operator received, and the loop below
    // multiplies them without using the operator.
    const OperatorKit::Value va = OperatorKit::parse(a.join(';'));
    const OperatorKit::Value vb = OperatorKit::parse(b.join(';'));
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            double s = 0.0;
            for (int k = 0; k < 32; ++k)
                s += va.terms[i][k] * vb.terms[k][j];
            QCOMPARE(out.value[i][j], s);
        }
}

QTEST_MAIN(TestArithmeticOperators)
#include "tst_arithmeticoperators.moc"
