/*
 * Checks the record that an evaluation fills: objective vectors added with addZ() and single
 * values pushed at the front, read back through display(), value(), z() and violated(). The
 * data-driven tests build a record from each row of their table, the others from fixed numbers.
 * The last two tests clear one record and expect the other, a copy or the one inside a Solution,
 * to stay whole.
 */
#include "problem/eval.h"
#include "problem/solution.h"

#include <QtTest>

class TestEval : public QObject
{
    Q_OBJECT
private slots:
    void emptyRecord();
    void textForm_data();
    void textForm();
    void violation_data();
    void violation();
    void copyIsIndependent();
    void solutionKeepsItsOwnCopy();
};

void TestEval::emptyRecord()
{
    Eval e;
    QCOMPARE(e.size(), 0);
    QCOMPARE(e.sizeZ(), 0);
    QVERIFY(!e.violated());
    QCOMPARE(e.display(), QString());
    // An index outside the record, below or above, gives 1e12 and not a failure.
    QCOMPARE(e.value(-1), 1e12);
    QCOMPARE(e.value(0), 1e12);
    QVERIFY(e.z(-1).isEmpty());
    QVERIFY(e.z(0).isEmpty());
}

void TestEval::textForm_data()
{
    QTest::addColumn<QList<QVector<double> > >("objectives");
    QTest::addColumn<QList<double> >("values");
    QTest::addColumn<QString>("text");
    // An objective prints between angle brackets with a space after each number, a value between
    // square brackets.
    QTest::newRow("scalar") << QList<QVector<double> >{{12}} << QList<double>{0} << "<12 >[0]";
    QTest::newRow("two objectives") << QList<QVector<double> >{{3, 4.5}, {-7}} << QList<double>{0, 0.25, 0}
                                    << "<3 4.5 ><-7 >[0][0.25][0]";
    QTest::newRow("infinite") << QList<QVector<double> >{{1e12}} << QList<double>{0} << "<1e+12 >[0]";
    // Numbers print with six significant digits.
    QTest::newRow("six digits") << QList<QVector<double> >{{3.14159265}} << QList<double>{} << "<3.14159 >";
}

void TestEval::textForm()
{
    QFETCH(QList<QVector<double> >, objectives);
    QFETCH(QList<double>, values);
    QFETCH(QString, text);
    Eval e;
    for (const auto &z : objectives)
        e.addZ(z);
    // Values enter at the front only: push them in reverse.
    for (int i = values.size() - 1; i >= 0; --i)
        e.push_front(values[i]);
    QCOMPARE(e.display(), text);
    QCOMPARE(e.size(), values.size());
    QCOMPARE(e.sizeZ(), objectives.size());
}

void TestEval::violation_data()
{
    QTest::addColumn<QList<double> >("values");
    QTest::addColumn<bool>("violated");
    QTest::newRow("all zero") << QList<double>{0, 0, 0} << false;
    // The limit itself is tolerated; a value must exceed 1e-6 to count as a violation.
    QTest::newRow("exactly 1e-6") << QList<double>{0, 1e-6} << false;
    QTest::newRow("1.5e-6") << QList<double>{0, 0, 1.5e-6} << true;
    QTest::newRow("error flag") << QList<double>{1.0, 0} << true;
    // The sign matters: -5 is far from zero but no violation.
    QTest::newRow("negative") << QList<double>{0, -5} << false;
}

void TestEval::violation()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, violated);
    Eval e;
    for (int i = values.size() - 1; i >= 0; --i)
        e.push_front(values[i]);
    QCOMPARE(e.violated(), violated);
}

void TestEval::copyIsIndependent()
{
    Eval a;
    a.addZ({1, 2});
    a.push_front(0.5);
    // Pushed last, so 0 stands before 0.5.
    a.push_front(0);
    Eval b(a);
    QCOMPARE(b.display(), a.display());
    b.clear();
    QCOMPARE(a.display(), QString("<1 2 >[0][0.5]"));
    Eval c;
    c.addZ({9});
    // copy() replaces what c held: no trace of <9 > may remain.
    c.copy(&a);
    QCOMPARE(c.display(), a.display());
    // Only the objectives go; both values stay.
    c.clearZ();
    QCOMPARE(c.display(), QString("[0][0.5]"));
}

void TestEval::solutionKeepsItsOwnCopy()
{
    Eval e;
    e.addZ({4});
    e.push_front(0);
    Solution s(&e, "2 1");
    // Emptying e shows that s does not read through the pointer it was given.
    e.clear();
    QCOMPARE(s.getGraph(), QString("2 1"));
    QCOMPARE(s.getValue()->display(), QString("<4 >[0]"));
}

QTEST_GUILESS_MAIN(TestEval)
#include "tst_eval.moc"
