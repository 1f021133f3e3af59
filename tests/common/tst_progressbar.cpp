/*
 * Checks the progress window: its name, its rows of bars, the progress calls that move them, the
 * cancel signal and where it opens. Each test builds its own ProgressBar and shares no state with
 * the others. Bars exist only after set_nb_bars, so that call comes before any slot_progress,
 * whose effect is then read back from the QProgressBar that bar returns.
 */
#include "common/progressbar.h"

#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

class TestProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void bars();
    void progress();
    void outOfRangeIndexIgnored_data();
    void outOfRangeIndexIgnored();
    void narrowing();
    void cancel();
    void opensOverItsWindow_data();
    void opensOverItsWindow();
};

void TestProgressBar::startState()
{
    ProgressBar w;
    QCOMPARE(w.name(), QString("Progress"));
    QCOMPARE(w.nbBars(), 0);
    QCOMPARE(w.minimumWidth(), 300);
    w.setName("Loading graphs...");
    QCOMPARE(w.name(), QString("Loading graphs..."));
}

void TestProgressBar::bars()
{
    ProgressBar w;
    w.set_nb_bars(0);
    QCOMPARE(w.nbBars(), 0);
    int row, col, rs, cs;
    // The cancel button sits below the bars, so its row follows their count: 1 with no bars, 3
    // with two. Bar 1 is in row 2.
    w.grid()->getItemPosition(w.grid()->indexOf(w.cancelButton()), &row, &col, &rs, &cs);
    QCOMPARE(row, 1);
    w.set_nb_bars(3);
    // QPointer turns null only when its object is destroyed. No event loop runs before the check,
    // so set_nb_bars has to delete the old bars at once, even bar 0, whose index stays in use.
    QPointer<QProgressBar> old = w.bar(0);
    w.set_nb_bars(2);
    QVERIFY(old.isNull());
    QCOMPARE(w.nbBars(), 2);
    QCOMPARE(w.bar(1)->maximum(), 100);
    QCOMPARE(w.bar(1)->value(), 0);
    w.grid()->getItemPosition(w.grid()->indexOf(w.bar(1)), &row, &col, &rs, &cs);
    QCOMPARE(row, 2);
    w.grid()->getItemPosition(w.grid()->indexOf(w.cancelButton()), &row, &col, &rs, &cs);
    QCOMPARE(row, 3);
}

// The value goes in before the maximum: a value past the old maximum is ignored.
void TestProgressBar::progress()
{
    ProgressBar w;
    w.set_nb_bars(1);
    w.slot_progress(0, 40, 100);
    QCOMPARE(w.bar(0)->value(), 40);
    w.slot_progress(0, 500, 1000);
    QCOMPARE(w.bar(0)->value(), 40);
    QCOMPARE(w.bar(0)->maximum(), 1000);
    // The same call now takes effect, as the one before raised the maximum from 100 to 1000.
    w.slot_progress(0, 500, 1000);
    QCOMPARE(w.bar(0)->value(), 500);
}

void TestProgressBar::outOfRangeIndexIgnored_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << 2;
}

void TestProgressBar::outOfRangeIndexIgnored()
{
    QFETCH(int, index);
    ProgressBar w;
    w.set_nb_bars(2);
    // 50 and 60 differ from a new bar's 0 and 100, so a call landing on either bar would show.
    w.slot_progress(index, 50, 60);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(w.bar(i)->value(), 0);
        QCOMPARE(w.bar(i)->maximum(), 100);
    }
}

void TestProgressBar::narrowing()
{
    ProgressBar w;
    w.set_nb_bars(1);
    // With a 32-bit int, the maximum 2147483658 wraps to -2147483638, and the bar is expected to
    // hold that wrapped number.
    const qint64 big = qint64(std::numeric_limits<int>::max()) + 11;
    w.slot_progress(0, 0, big);
    QCOMPARE(w.bar(0)->maximum(), int(big));
}

void TestProgressBar::cancel()
{
    ProgressBar w;
    w.set_nb_bars(1);
    QSignalSpy spy(&w, &ProgressBar::signal_cancel);
    w.cancelButton()->click();
    QCOMPARE(spy.count(), 1);
}

void TestProgressBar::opensOverItsWindow_data()
{
    QTest::addColumn<bool>("anchored");
    QTest::newRow("the window of the widget it works for") << true;
    QTest::newRow("the active window") << false;
}

// A bare display puts a new window at its top left corner, over the main
// window's menu and tool bar: the progress window opens over the centre of
// the window it works for, each time it opens.
void TestProgressBar::opensOverItsWindow()
{
    QFETCH(bool, anchored);
    QWidget main;
    main.setGeometry(300, 200, 900, 700);
    auto *inner = new QWidget(&main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    ProgressBar w;
    w.set_nb_bars(1);
    if (anchored)
        w.setAnchor(inner);
    // The second place catches a window that keeps its first position: it would be off by 260
    // across and 300 down.
    for (const QPoint &at : {QPoint(300, 200), QPoint(40, 500)}) {
        main.move(at);
        w.show();
        const QPoint off = w.frameGeometry().center() - main.frameGeometry().center();
        // Centres are whole pixels, so rounding may put them one apart.
        QVERIFY2(off.manhattanLength() <= 1, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
        w.hide();
    }
}

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
