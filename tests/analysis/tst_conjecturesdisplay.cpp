#include "analysis/conjecturesdisplay.h"
#include "analysis/simpledisplay.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <random>

class TestConjecturesDisplay : public QObject
{
    Q_OBJECT
private slots:
    void emptyCollection();
    void rowsAndText();
    void figures_data();
    void figures();
    void steppingThroughGraphs();
    void rowWithoutGraphs();
    void clearLeavesRelationsOnly();
    void stagedListEndsAsRebuildLaysItOut_data();
    void stagedListEndsAsRebuildLaysItOut();
    void clearDropsAListBeingPlaced();
};

namespace {
Conjecture make(QString formula, QVector<int> support, double err = 0.5)
{
    return Conjecture(formula, {1.0, -1.0}, 0.0, support.size(), err, support);
}
} // namespace

void TestConjecturesDisplay::emptyCollection()
{
    ConjecturesDisplay list;
    QVERIFY(!list.getScrollArea());
    list.clear();
    list.rebuild();
    QVERIFY(list.getScrollArea());
    QVERIFY(list.getRows().isEmpty());
    QCOMPARE(list.getConjectures(), QString());
}

void TestConjecturesDisplay::rowsAndText()
{
    ConjecturesDisplay list;
    list.addConjecture(make("A", {1}));
    list.addConjecture(make("B", {2}));
    list.rebuild();
    list.rebuild(); // a second rebuild keeps the rows
    QCOMPARE(list.getRows().size(), 2);
    QCOMPARE(list.getRows().at(0)->button()->text(), QString("A"));
    QCOMPARE(list.getConjectures(), QString("A\nB\n"));
}

void TestConjecturesDisplay::figures_data()
{
    QTest::addColumn<double>("err");
    QTest::addColumn<int>("touching");
    QTest::addColumn<QString>("text");
    QTest::newRow("small error") << 0.000123456789 << 7 << "0.000123457\t7";
    QTest::newRow("zero") << 0.0 << 2 << "0\t2";
}

void TestConjecturesDisplay::figures()
{
    QFETCH(double, err);
    QFETCH(int, touching);
    QFETCH(QString, text);
    SimpleDisplay row("f", QVector<int>(touching, 4), touching, err);
    QCOMPARE(row.figuresText(), text);
}

void TestConjecturesDisplay::steppingThroughGraphs()
{
    ConjecturesDisplay list;
    list.addConjecture(make("f", {12, 3, 40}));
    list.rebuild();
    SimpleDisplay *row = list.getRows().at(0);
    QSignalSpy requests(&list, &ConjecturesDisplay::signal_load_graph);
    QCOMPARE(row->numberText(), QString("13"));
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        row->button()->click();
        shown << row->numberText();
    }
    QCOMPARE(shown, (QStringList {"4", "41", "13", "4"}));
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.at(0).at(0).toInt(), 3);
    QCOMPARE(requests.at(1).at(0).toInt(), 40);
    QCOMPARE(requests.at(2).at(0).toInt(), 12);

    SimpleDisplay single("g", {5}, 1, 0.0);
    QSignalSpy again(&single, &SimpleDisplay::signal_load_graph);
    single.button()->click();
    single.button()->click();
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.at(1).at(0).toInt(), 5);
    QCOMPARE(single.numberText(), QString("6"));
}

void TestConjecturesDisplay::rowWithoutGraphs()
{
    SimpleDisplay row("1 p <= 0", {}, 0, 0.0);
    QSignalSpy requests(&row, &SimpleDisplay::signal_load_graph);
    QCOMPARE(row.numberText(), QString("-"));
    row.button()->click();
    QCOMPARE(requests.size(), 0);
    QCOMPARE(row.numberText(), QString("-"));
}

void TestConjecturesDisplay::clearLeavesRelationsOnly()
{
    ConjecturesDisplay list;
    list.addConjecture(make("A", {1}));
    list.rebuild();
    list.show();
    const QPointer<SimpleDisplay> row = list.getRows().at(0);
    list.clear();
    QVERIFY(list.getRows().isEmpty());
    QVERIFY(!list.getScrollArea());
    QCOMPARE(list.getConjectures(), QString());
    QCOMPARE(list.findChildren<QWidget *>().size(), 1); // "Relations"
    // The row goes in the idle time that follows.
    QTRY_VERIFY(row.isNull());
}

namespace {
QVector<Conjecture> variedList(int count)
{
    QVector<Conjecture> list;
    for (int i = 0; i < count; ++i) {
        QString formula = QString::number(i) + " p";
        for (int k = 0; k < (i * 7) % 11; ++k)
            formula += " + " + QString::number((i * 31 + k) % 1000) + " [q*r]";
        list.append(Conjecture(formula + " <= 1", {1.0, -1.0}, 0.0, 2, 0.25 * (i % 40), {i % 9, 3}));
    }
    return list;
}

QRect inFrame(const QWidget *row, const ConjecturesDisplay &list)
{
    return QRect(row->mapTo(list.getScrollArea()->widget(), QPoint(0, 0)), row->size());
}
} // namespace

void TestConjecturesDisplay::stagedListEndsAsRebuildLaysItOut_data()
{
    QTest::addColumn<bool>("madeAhead");
    QTest::newRow("rows made while the engines ran") << true;
    QTest::newRow("rows made while placed") << false;
}

void TestConjecturesDisplay::stagedListEndsAsRebuildLaysItOut()
{
    QFETCH(bool, madeAhead);
    // More rows than two blocks, widths varying along the list.
    const QVector<Conjecture> staged = variedList(2 * ConjecturesDisplay::BLOCK_ROWS + 77);
    QVector<int> order;
    for (int i = 0; i < staged.size(); ++i)
        order.append(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(9));
    ConjecturesDisplay list;
    list.addConjecture(make("previous", {1}));
    list.rebuild();
    list.show();
    for (const Conjecture &c : staged)
        list.stage(c);
    QCOMPARE(list.getConjectures(), QString("previous\n"));
    if (madeAhead)
        QTRY_COMPARE_WITH_TIMEOUT(list.stagedRowsMade(), staged.size(), 30000);
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    list.showStaged(order);
    QVERIFY(list.isListing());
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, 30000);
    QVERIFY(!list.isListing());

    ConjecturesDisplay reference;
    for (int i : order)
        reference.addConjecture(staged.at(i));
    reference.rebuild();
    reference.show();
    QApplication::processEvents();
    QCOMPARE(list.getConjectures(), reference.getConjectures());
    QCOMPARE(list.getRows().size(), order.size());
    QCOMPARE(list.getScrollArea()->widget()->size(), reference.getScrollArea()->widget()->size());
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(list.getRows().at(i)->button()->text(), staged.at(order.at(i)).getFormula());
        QCOMPARE(inFrame(list.getRows().at(i), list), inFrame(reference.getRows().at(i), reference));
        QVERIFY(list.getRows().at(i)->isVisible());
    }
    // A staged row answers like any other.
    QSignalSpy requests(&list, &ConjecturesDisplay::signal_load_graph);
    list.getRows().at(0)->button()->click();
    QCOMPARE(requests.size(), 1);
}

void TestConjecturesDisplay::clearDropsAListBeingPlaced()
{
    ConjecturesDisplay list;
    const QVector<Conjecture> staged = variedList(3000);
    for (const Conjecture &c : staged)
        list.stage(c);
    QVector<int> order;
    for (int i = 0; i < staged.size(); ++i)
        order.append(i);
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    list.showStaged(order);
    QVERIFY(list.isListing());
    QCOMPARE(list.getConjectures().count('\n'), 3000); // the rows still to come count
    list.clear();
    QCOMPARE(listed.size(), 1);
    QVERIFY(!list.isListing());
    QVERIFY(list.getRows().isEmpty());
    QVERIFY(!list.getScrollArea());
    QCOMPARE(list.stagedRowsMade(), 0);
    QCOMPARE(list.findChildren<QWidget *>().size(), 1); // "Relations"
}

QTEST_MAIN(TestConjecturesDisplay)
#include "tst_conjecturesdisplay.moc"
