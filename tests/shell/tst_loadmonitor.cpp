/*
 * Checks a load chart fed one value at a time: a value becomes a height of 25 minus itself, kept
 * within 0 to 25, and joins the end of a row of 61 while the oldest drops out. A negative value
 * marks the thread idle, which also silences double clicks. Each test builds its own fixture, so
 * no samples carry over.
 */
#include "graph/graph.h"
#include "optimizer/optimizer.h"
#include "problem/problem.h"
#include "shell/loadmonitor.h"

#include <QImage>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

class TestLoadMonitor : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void samples_data();
    void samples();
    void keepsLast61();
    void doubleClick();
    void painting();
};

namespace {
// The order of the members matters: each takes pointers to ones above it, and destruction in
// reverse ends the monitor before the optimizer it watches.
struct Fixture {
    Graph board{QStringLiteral("graph"), false};
    Problem problem{&board, QStringLiteral("problem"), false};
    QMutex shared;
    Optimizer optimizer{&problem, &board, 0, &shared};
    LoadMonitor monitor{&optimizer};
};
} // namespace

void TestLoadMonitor::startState()
{
    Fixture f;
    QCOMPARE(f.monitor.samples(), QVector<int>(61, 25));
    QVERIFY(f.monitor.isIdle());
    QCOMPARE(f.monitor.minimumSize(), QSize(62, 30));
}

void TestLoadMonitor::samples_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("sample");
    QTest::addColumn<bool>("idle");
    QTest::newRow("0") << 0 << 25 << false;
    QTest::newRow("10") << 10 << 15 << false;
    QTest::newRow("25") << 25 << 0 << false;
    // Past 25 the sample stays at 0 instead of going negative.
    QTest::newRow("1000") << 1000 << 0 << false;
    // Gives the same sample as 0, so the idle flag alone tells the two apart.
    QTest::newRow("-1") << -1 << 25 << true;
}

void TestLoadMonitor::samples()
{
    QFETCH(int, value);
    QFETCH(int, sample);
    QFETCH(bool, idle);
    Fixture f;
    // Ends the idle state of the start and leaves a known neighbour: 25 - 3 = 22, found at index
    // 59 once the next value arrives.
    f.monitor.slot_addValue(3);
    f.monitor.slot_addValue(value);
    QCOMPARE(f.monitor.samples().last(), sample);
    QCOMPARE(f.monitor.samples().at(59), 22);
    QCOMPARE(f.monitor.isIdle(), idle);
}

void TestLoadMonitor::keepsLast61()
{
    Fixture f;
    // The remainder keeps values within 0 to 25, where no two share a sample. All 61 starting
    // samples are pushed out, so the first comes from v = 1: 25 - 1 = 24.
    for (int v = 1; v <= 61; ++v)
        f.monitor.slot_addValue(v % 26);
    QCOMPARE(f.monitor.samples().first(), 24);
    f.monitor.slot_addValue(0);
    QCOMPARE(f.monitor.samples().size(), 61);
    // The sample of v = 1 is gone; v = 2 now leads, 25 - 2 = 23.
    QCOMPARE(f.monitor.samples().first(), 23);
    QCOMPARE(f.monitor.samples().last(), 25);
}

void TestLoadMonitor::doubleClick()
{
    Fixture f;
    QSignalSpy clicked(&f.monitor, &LoadMonitor::signal_clicked);
    QTest::mouseDClick(&f.monitor, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    f.monitor.slot_addValue(4);
    QTest::mouseDClick(&f.monitor, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Idle again after having been busy: the count must stay at 1.
    f.monitor.slot_addValue(-1);
    QTest::mouseDClick(&f.monitor, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

// An idle thread's chart is grey; the newest sample sits at the right.
void TestLoadMonitor::painting()
{
    Fixture f;
    f.monitor.resize(62, 30);
    // Samples 0 to 29 become 25 and samples 30 to 60 become 5, hence the blue expected at x = 55,
    // y = 5.
    for (int i = 0; i < 61; ++i)
        f.monitor.slot_addValue(i < 30 ? 0 : 20);
    QImage img(62, 30, QImage::Format_RGB32);
    img.fill(Qt::black);
    // Without the window background flag, pixels the chart leaves alone keep the black fill, as
    // (61, 28) must.
    f.monitor.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(QColor(img.pixel(20, 12)), QColor(230, 230, 230));
    QCOMPARE(QColor(img.pixel(0, 10)), QColor(Qt::gray));
    QCOMPARE(QColor(img.pixel(60, 10)), QColor(Qt::gray));
    QCOMPARE(QColor(img.pixel(55, 5)), QColor(Qt::blue));
    QCOMPARE(QColor(img.pixel(61, 28)), QColor(Qt::black));
}

QTEST_MAIN(TestLoadMonitor)
#include "tst_loadmonitor.moc"
