/*
 * Checks the settings window, where each variable is set to Lower, Both or Upper and getPatterns()
 * gives the choices back as -1, 0 or 1. Each test builds its own window. setVariables() must run
 * before a button is used, since it makes the rows. Calling it again replaces them and returns
 * every choice to Both.
 */
#include "analysis/conjecturesettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestConjectureSettings : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void rowsAndClose_data();
    void rowsAndClose();
    void patterns();
    void rebuildResetsToBoth();
};

namespace {
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("x%1").arg(i);
    return out;
}

QString labelAt(QGridLayout *grid, int row, int column)
{
    // An empty cell gives a null item, and an item may hold something other than a label. Both
    // come out as an empty string, so a misplaced label fails the comparison.
    QLayoutItem *item = grid->itemAtPosition(row, column);
    QLabel *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}
} // namespace

void TestConjectureSettings::window()
{
    ConjectureSettings s;
    QCOMPARE(s.windowTitle(), QString("Conjectures settings"));
    QVERIFY(s.isHidden());
    QVERIFY(!s.parentWidget());
    s.show();
    s.getCloseButton()->click();
    QVERIFY(s.isHidden());
}

void TestConjectureSettings::rowsAndClose_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("closeRow");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("21 fill one block") << 21 << 21;
    QTest::newRow("22 start a second block") << 22 << 21;
}

void TestConjectureSettings::rowsAndClose()
{
    QFETCH(int, count);
    QFETCH(int, closeRow);
    ConjectureSettings s;
    // Leaves five rows for the second call to replace. With a count of 0 or 3, leftovers would
    // show in the button count below.
    s.setVariables(names(5));
    s.setVariables(names(count));
    QGridLayout *grid = s.gridLayout();
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(s.getCloseButton()), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, closeRow);
    QCOMPARE(column, 0);
    QCOMPARE(columnSpan, 4);
    QCOMPARE(s.getPatterns(), QVector<int>(count, 0));
    // A block is 21 rows by 4 columns. Variable 21 goes to row 21 % 21 = 0 and column 4 * (21 /
    // 21) = 4, with Lower in column 5 and Upper in column 7.
    for (int i = 0; i < count; ++i)
        QCOMPARE(labelAt(grid, i % 21, 4 * (i / 21)), QStringLiteral("x%1").arg(i));
    if (count == 22) {
        QCOMPARE(qobject_cast<QRadioButton *>(grid->itemAtPosition(0, 5)->widget()), s.lowerButton(21));
        QCOMPARE(qobject_cast<QRadioButton *>(grid->itemAtPosition(0, 7)->widget()), s.upperButton(21));
    }
    // The rows of the earlier call are gone.
    QCOMPARE(s.findChildren<QRadioButton *>().size(), 3 * count);
}

void TestConjectureSettings::patterns()
{
    ConjectureSettings s;
    s.setVariables(names(3));
    s.lowerButton(0)->setChecked(true);
    s.upperButton(2)->setChecked(true);
    QCOMPARE(s.getPatterns(), (QVector<int> {-1, 0, 1}));
    s.upperButton(0)->setChecked(true);
    QCOMPARE(s.getPatterns(), (QVector<int> {1, 0, 1}));
}

void TestConjectureSettings::rebuildResetsToBoth()
{
    ConjectureSettings s;
    s.setVariables(names(3));
    s.lowerButton(1)->setChecked(true);
    s.setVariables(names(3));
    QCOMPARE(s.getPatterns(), (QVector<int> {0, 0, 0}));
}

QTEST_MAIN(TestConjectureSettings)
#include "tst_conjecturesettings.moc"
