/*
 * Drives the filter form through its own boxes and checks which value lists isValid lets through.
 * A row in use compares one column with a bound, and a list passes when it has one value for each
 * variable and meets all the rows in use. The tests first name the columns with setVariables, then
 * set rows with useRow; the order matters because a change of names switches the rows off. The
 * last test types a bound under a German locale to tie the filter to the number on display.
 */
#include "analysis/filterwidget.h"
#include "stderrcapture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

class TestFilterWidget : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void noRowPassesRightLength();
    void rejectAll();
    void tolerances_data();
    void tolerances();
    void twoRowsBoundBothSides();
    void sameNamesKeepRows();
    void changedNamesResetRows_data();
    void changedNamesResetRows();
    void usedRowWithoutColumnIsSkipped();
    void useBoxEnablesRow();
    void buttonsEmit();
    void typedBoundIsTheShownBound_data();
    void typedBoundIsTheShownBound();
};

namespace {
// Sets up one row as a user would. The click toggles the box, so the row must not be in use yet; a
// second call for the same row would switch it off. The operators are 0 for <=, 1 for == and 2 for
// >=.
void useRow(FilterWidget &f, int row, int col, int op, double bound)
{
    f.useBox(row)->click();
    f.variableChoice(row)->setCurrentIndex(col);
    f.operatorChoice(row)->setCurrentIndex(op);
    f.boundBox(row)->setValue(bound);
}
} // namespace

void TestFilterWidget::startState()
{
    FilterWidget f;
    for (int i = 0; i < FilterWidget::ROWS; ++i) {
        QVERIFY(!f.useBox(i)->isChecked());
        QVERIFY(!f.variableChoice(i)->isEnabled());
        QVERIFY(!f.operatorChoice(i)->isEnabled());
        QVERIFY(!f.boundBox(i)->isEnabled());
        QCOMPARE(f.operatorChoice(i)->currentText(), QString("<="));
        QCOMPARE(f.variableChoice(i)->count(), 0);
        QCOMPARE(f.boundBox(i)->minimum(), -10000.0);
        QCOMPARE(f.boundBox(i)->maximum(), 10000.0);
    }
    // With no variables named, the empty list has the right length and passes.
    QVERIFY(f.isValid({}));
}

void TestFilterWidget::noRowPassesRightLength()
{
    FilterWidget f;
    f.setVariables({"A", "B"});
    QVERIFY(f.isValid({1, 2}));
    // A list too short or too long is rejected even though no row is in use.
    QVERIFY(!f.isValid({1}));
    QVERIFY(!f.isValid({1, 2, 3}));
}

void TestFilterWidget::rejectAll()
{
    FilterWidget f;
    f.setVariables({"A"});
    f.rejectAllBox()->setChecked(true);
    QVERIFY(!f.isValid({1}));
}

void TestFilterWidget::tolerances_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("kept");
    // A value that is not a number passes under all three operators, although a plain comparison
    // with it would be false.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bound is 2. A miss of 0.0000005 is forgiven and one of 0.00001 is not, so the tolerance
    // lies between the two, on both sides of the bound.
    QTest::newRow("<= keeps 2.0000005") << 0 << 2.0000005 << true;
    QTest::newRow("<= rejects 2.00001") << 0 << 2.00001 << false;
    QTest::newRow("<= keeps -50") << 0 << -50.0 << true;
    QTest::newRow(">= keeps 1.9999995") << 2 << 1.9999995 << true;
    QTest::newRow(">= rejects 1.99999") << 2 << 1.99999 << false;
    QTest::newRow("== keeps 2.0000005") << 1 << 2.0000005 << true;
    QTest::newRow("== keeps 1.9999995") << 1 << 1.9999995 << true;
    QTest::newRow("== rejects 2.00001") << 1 << 2.00001 << false;
    QTest::newRow("nan passes <=") << 0 << nan << true;
    QTest::newRow("nan passes ==") << 1 << nan << true;
    QTest::newRow("nan passes >=") << 2 << nan << true;
}

void TestFilterWidget::tolerances()
{
    QFETCH(int, op);
    QFETCH(double, x);
    QFETCH(bool, kept);
    FilterWidget f;
    f.setVariables({"A", "B"});
    useRow(f, 3, 1, op, 2.0);
    // The row looks at the second column. The 100 in the first would fail <= 2, so a row reading
    // the wrong column shows up.
    QCOMPARE(f.isValid({100, x}), kept);
}

void TestFilterWidget::twoRowsBoundBothSides()
{
    FilterWidget f;
    f.setVariables({"A"});
    // Row 0 asks for at least 1 and row 9 for at most 3. Both must hold: 0.5 fails the first, 3.5
    // the second, and 2 passes.
    useRow(f, 0, 0, 2, 1.0);
    useRow(f, 9, 0, 0, 3.0);
    QVERIFY(!f.isValid({0.5}));
    QVERIFY(f.isValid({2}));
    QVERIFY(!f.isValid({3.5}));
}

void TestFilterWidget::sameNamesKeepRows()
{
    FilterWidget f;
    f.setVariables({"A", "B"});
    useRow(f, 2, 1, 1, 4.0);
    f.setVariables({"A", "B"});
    QVERIFY(f.useBox(2)->isChecked());
    QVERIFY(f.boundBox(2)->isEnabled());
    QCOMPARE(f.variableChoice(2)->currentIndex(), 1);
    QCOMPARE(f.operatorChoice(2)->currentIndex(), 1);
    QCOMPARE(f.boundBox(2)->value(), 4.0);
    // The row still asks for B == 4. Here A is 4 and B is 5, so the list would pass if the row had
    // slipped to the first column.
    QVERIFY(!f.isValid({4, 5}));
}

void TestFilterWidget::changedNamesResetRows_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("changed") << QStringList({"A", "C"});
    QTest::newRow("added") << QStringList({"A", "B", "C"});
    QTest::newRow("removed") << QStringList({"A"});
    // The same names in another order count as a change, since a row refers to its column by
    // position.
    QTest::newRow("moved") << QStringList({"B", "A"});
}

void TestFilterWidget::changedNamesResetRows()
{
    QFETCH(QStringList, names);
    FilterWidget f;
    f.setVariables({"A", "B"});
    useRow(f, 2, 1, 1, 4.0);
    // After the change column 1 may mean another variable or be gone, so the row is switched off
    // and its choice goes back to the first column.
    f.setVariables(names);
    QVERIFY(!f.useBox(2)->isChecked());
    QVERIFY(!f.variableChoice(2)->isEnabled());
    QVERIFY(!f.operatorChoice(2)->isEnabled());
    QVERIFY(!f.boundBox(2)->isEnabled());
    QCOMPARE(f.variableChoice(2)->currentIndex(), 0);
    QCOMPARE(f.variableChoice(2)->count(), names.size());
    // Operator and bound stay as they were.
    QCOMPARE(f.operatorChoice(2)->currentIndex(), 1);
    QCOMPARE(f.boundBox(2)->value(), 4.0);
}

void TestFilterWidget::usedRowWithoutColumnIsSkipped()
{
    FilterWidget f;
    f.setVariables({});
    f.useBox(0)->click();
    // An empty combo box has the index -1. The row is in use but names no column, and isValid must
    // pass over it without reading a value.
    QCOMPARE(f.variableChoice(0)->currentIndex(), -1);
    QVERIFY(f.isValid({}));
}

void TestFilterWidget::useBoxEnablesRow()
{
    FilterWidget f;
    f.setVariables({"A"});
    f.useBox(4)->click();
    QVERIFY(f.variableChoice(4)->isEnabled());
    QVERIFY(f.operatorChoice(4)->isEnabled());
    QVERIFY(f.boundBox(4)->isEnabled());
    f.useBox(4)->click();
    QVERIFY(!f.boundBox(4)->isEnabled());
}

void TestFilterWidget::buttonsEmit()
{
    FilterWidget f;
    QSignalSpy update(&f, &FilterWidget::signal_update);
    QSignalSpy clear(&f, &FilterWidget::signal_clear);
    // The slots are called directly, so this covers the signals they send and not the wiring of
    // the buttons.
    f.slot_update();
    f.slot_clear();
    QCOMPARE(update.count(), 1);
    QCOMPARE(clear.count(), 1);
}

void TestFilterWidget::typedBoundIsTheShownBound_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("kept");
    QTest::addColumn<double>("rejected");
    // Under de_DE, typed over a bound of 5 and ended with Enter.
    QTest::newRow("<= four decimals") << 0 << "7,0733" << "7,07" << 7.07 << 7.07326;
    QTest::newRow("<= two decimals") << 0 << "7,07" << "7,07" << 7.07 << 7.07326;
    // Rounding goes up here: 7,0768 becomes 7,08, and 7.0768 itself then falls short of the bound.
    QTest::newRow(">= four decimals") << 2 << "7,0768" << "7,08" << 7.08 << 7.0768;
    // The point groups thousands in German, but four digits after it make no group, so it is taken
    // as the decimal point.
    QTest::newRow("== a point and four decimals") << 1 << "7.0733" << "7,07" << 7.07 << 7.0733;
    // The small negative number rounds to zero and is shown without a minus sign.
    QTest::newRow("<= below a hundredth") << 0 << "-0,004" << "0,00" << 0.0 << 0.001;
    // This could be one or a thousand, so the text is refused and the bound stays 5. The value 6
    // tells the cases apart, as a bound of 1000 would let it pass.
    QTest::newRow("<= a thousand, ambiguous") << 0 << "1.000" << "5,00" << 5.0 << 6.0;
    QTest::newRow("<= grouped, refused") << 0 << "1.000,5" << "5,00" << 5.0 << 6.0;
}

// A bound shown with two decimals filters at what it shows, not at digits
// typed beyond them; a refused text leaves the bound as it was.
void TestFilterWidget::typedBoundIsTheShownBound()
{
    QFETCH(int, op);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, kept);
    QFETCH(double, rejected);
    FilterWidget f;
    // Set before anything is typed, so the comma is read as the decimal sign and the shown text
    // uses it too.
    f.setLocale(QLocale(QLocale::German, QLocale::Germany));
    f.setVariables({"ENERGY"});
    useRow(f, 0, 0, op, 5.0);
    f.show();
    f.activateWindow();
    // A widget gets keyboard focus only in an active window, so the test waits for that before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QDoubleSpinBox *bound = f.boundBox(0);
    bound->setFocus();
    // The old text is selected so that the first key replaces it; otherwise the digits would be
    // added to "5,00".
    bound->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(bound, typed);
    // Enter ends the edit, and only then are the text and the value compared.
    QTest::keyClick(bound, Qt::Key_Enter);
    QCOMPARE(bound->text(), shown);
    QCOMPARE(bound->value(), kept);
    QVERIFY(f.isValid({kept}));
    QVERIFY(!f.isValid({rejected}));
}

// Widgets need a QApplication, which QTEST_MAIN creates when the widgets module is in use; the
// GUI-less variant would not do here.
QTEST_MAIN(TestFilterWidget)
#include "tst_filterwidget.moc"
