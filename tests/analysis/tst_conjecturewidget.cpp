/*
 * Drives the conjecture search through its window: a test fills a table, presses Search or Cancel,
 * turns events until the buttons show the search has ended, then reads the kept relations, the
 * display and the console lines. Fixture ties together the table, the sign settings, the display
 * and the widget. A search makes one job per sign pattern and runs the jobs on engine threads, so
 * a test must turn events before it looks at the final list. Other tests call the static helpers
 * for job lists, ranking, memory and log lines directly. A memory cap or planned failure must be
 * lifted after use.
 */
#include "analysis/analyst.h"
#include "analysis/conjectureengine.h"
#include "analysis/conjecturelistmodel.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "analysis/conjecturepoints.h"
#include "analysis/memorybudget.h"
#include "conjecturereference.h"
#include "dialogrecorder.h"
#include "hanglimit.h"
#include "stderrcapture.h"
#include "threadrefusal.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <random>

class TestConjectureWidget : public QObject
{
    Q_OBJECT
private slots:
    void jobList_data();
    void jobList();
    void searchRunsEveryJobAndCollects();
    void tenVariablesOnFourThreads();
    void singleSignPatternOneEngine();
    void refused_data();
    void refused();
    void settingsOutOfStep();
    void unusableRowsLeftOut_data();
    void unusableRowsLeftOut();
    void tooFewRowsWarn_data();
    void tooFewRowsWarn();
    void cancelWhileJobsWait();
    void cancelRightAfterSearch();
    void tableChangeEndsSearch_data();
    void tableChangeEndsSearch();
    void tableChangeAfterCollectionKeepsList();
    void relationsOfAnEarlierTable_data();
    void relationsOfAnEarlierTable();
    void largeTableWithAConstantColumn();
    void keepAndRank();
    void oneRelationFromManyJobsKeptOnce();
    void keepingAndRankingStayNearLinear();
    void loadRequestReachesTable();
    void plan_data();
    void plan();
    void affordableThreads_data();
    void affordableThreads();
    void memoryFiguresAddUp_data();
    void memoryFiguresAddUp();
    void cancelledLine_data();
    void cancelledLine();
    void cancelledSearchLogged_data();
    void cancelledSearchLogged();
    void tooLittleMemoryRefuses();
    void littleMemoryRunsFewerThreads();
    void engineOutOfMemory_data();
    void engineOutOfMemory();
    void enginesWithoutThreads_data();
    void enginesWithoutThreads();
};

namespace {
// The order of the members matters. The widget is given pointers to the table, the settings and
// the display, so it is declared last: it is built once they exist and destroyed before they are.
struct Fixture {
    Analyst analyst {nullptr};
    ConjectureSettings settings;
    ConjecturesDisplay display;
    ConjectureWidget widget {&analyst, &settings, &display};

    void fill(int vars, int rows, unsigned seed)
    {
        // The generator starts from the caller's seed on each call, so within one build the same
        // arguments give the same table. Values lie between 0 and 10, which is why a test that
        // wants a row outside the others can add one such as (100, 100).
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(0.0, 10.0);
        QStringList names;
        for (int k = 0; k < vars; ++k)
            names << QStringLiteral("v%1").arg(k);
        QVector<QVector<double> > table(rows, QVector<double>(vars));
        for (QVector<double> &x : table)
            for (double &v : x)
                v = u(gen);
        fill(names, table);
    }

    void fill(const QStringList &names, const QVector<QVector<double> > &rows)
    {
        // The old rows go first, then the header, the new rows and buildTable(). The settings get
        // the same names last, so that there is one sign choice for each column. Filling only one
        // side leads to the mismatch that settingsOutOfStep() provokes. Row r is entered with
        // number r, and a conjecture's support names rows by that number.
        analyst.clear();
        analyst.setHeader(names);
        for (int r = 0; r < rows.size(); ++r)
            analyst.push_back(rows.at(r), r, "A_");
        analyst.buildTable();
        settings.setVariables(names);
    }

    // Both buttons are asked, because a running search has them the other way round: Search off
    // and Cancel on. The tests wait on this as the sign that the list has been collected, not
    // merely that the engines have stopped.
    bool idle() const { return widget.getSearchButton()->isEnabled() && !widget.getCancelButton()->isEnabled(); }

    // Runs a search until it has kept a relation, then cancels it and waits
    // for the list: a short time limit alone may end a search before it finds
    // one on a busy machine.
    void searchUntilKept()
    {
        widget.getSearchButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!widget.getKept().isEmpty(), HangLimit::ms);
        widget.getCancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), HangLimit::ms);
    }
};

bool isPlan(const QString &line)
{
    // The colon right after "search" sets the plan apart from the closing lines, which go on with
    // "cancelled:", "stopped:", "done:" or "ended:" and so do not match.
    return line.startsWith("Conjecture search: ");
}

// The console lines the log shows (level 0), but the one that says at Search
// what the search will run.
QStringList shownLines(const QSignalSpy &console)
{
    QStringList shown;
    // In a recorded signal_console, argument 0 is the text, 2 the level and 3 the colour. The
    // lines the engines report have level 1 and are passed over here.
    for (const QList<QVariant> &line : console)
        if (line.at(2).toInt() == 0 && !isPlan(line.at(0).toString()))
            shown.append(line.at(0).toString());
    return shown;
}

// Takes the level 0 lines that shownLines() leaves out, so the two lists together hold each level
// 0 line once. A search that was refused leaves this list empty.
QStringList planLines(const QSignalSpy &console)
{
    QStringList plans;
    for (const QList<QVariant> &line : console)
        if (line.at(2).toInt() == 0 && isPlan(line.at(0).toString()))
            plans.append(line.at(0).toString());
    return plans;
}

// Lifts a cap on the memory, and a failure set to come, at the end of a test.
struct MemoryGuard {
    // A destructor does this because a failed QCOMPARE or QVERIFY returns from the test at once,
    // and a plain call at the end would be skipped. The tests declare the guard before the
    // Fixture, so it is destroyed after it. A cap of -1 means no cap, and 0 means no failure is
    // planned.
    ~MemoryGuard()
    {
        MemoryBudget::setCap(-1);
        MemoryBudget::failAt(0);
    }
};

// On every row the search takes.
bool holdsOnTable(const Conjecture &c, const Analyst &a)
{
    for (int r = 0; r < a.nbRows(); ++r) {
        const QVector<double> x = a.getLine(r);
        // Rows that the search leaves out cannot speak against a relation, so they are skipped by
        // the engine's own test. A table with no usable row therefore gives true.
        if (!ConjectureEngine::usable(x))
            continue;
        // The sum is the coefficients times the row, less the offset, and must not rise above the
        // tolerance. For v0 + v1 <= 10, row (0, 10) gives -10 + 0 + 10 = 0 and holds, while (6, 5)
        // gives 1 and fails. Only the table's own columns enter the sum, so this does not cover
        // squares or products.
        double s = -c.getOffset();
        for (int i = 0; i < x.size(); ++i)
            s += c.getCoefs().at(i) * x.at(i);
        if (s > 1e-6 + 1e-12)
            return false;
    }
    return true;
}
} // namespace

void TestConjectureWidget::jobList_data()
{
    QTest::addColumn<QVector<int> >("codes");
    QTest::addColumn<QVector<QVector<double> > >("jobs");
    // Code -1 is Lower, 0 is Both and 1 is Upper. Each column at Both doubles the list, and the
    // first such column changes sign fastest, so two of them count through 2 * 2 = 4 jobs like a
    // binary number with its lowest digit first.
    QTest::newRow("two at Both") << QVector<int> {0, 0}
                                 << QVector<QVector<double> > {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The fixed column keeps its sign in each job, while the columns around it run through the
    // same four combinations as in the row above.
    QTest::newRow("Both, Upper, Both") << QVector<int> {0, 1, 0}
                                       << QVector<QVector<double> > {{-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}};
    QTest::newRow("Lower, Upper") << QVector<int> {-1, 1} << QVector<QVector<double> > {{-1, 1}};
    // No columns give no jobs at all, not one job with an empty pattern, as 2 to the power 0 might
    // suggest.
    QTest::newRow("none") << QVector<int>() << QVector<QVector<double> >();
}

void TestConjectureWidget::jobList()
{
    QFETCH(QVector<int>, codes);
    QFETCH(QVector<QVector<double> >, jobs);
    QCOMPARE(ConjectureWidget::buildJobs(codes), jobs);
}

void TestConjectureWidget::searchRunsEveryJobAndCollects()
{
    Fixture f;
    // The first two rows span an edge of the points' hull, v0 + v1 <= 10,
    // and a job begins with the support of the first two points: one of the
    // jobs (1, 1) and (-1, -1) finds it in its first step.
    f.fill({"v0", "v1"}, {{0, 10}, {10, 0}, {1, 2}, {3, 4}, {2, 6}, {5, 1}, {7, 2}, {4, 4}, {6, 3}, {1, 7}, {8, 1}, {2, 2}});
    // The limit is in milliseconds. The plan line checked below still says "up to 1 s", so it
    // rounds 300 ms up to whole seconds.
    f.widget.setTimeLimit(300);
    // The spy must be in place before the click, since the plan line is sent during it and is
    // expected as the very first entry.
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getEngines().size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.widget.getEngines().at(i)->getId(), i);
    QCOMPARE(f.widget.getJobs().size(), 4);
    QCOMPARE(f.widget.jobsHandedOut(), 4);
    QVERIFY(!f.widget.getSearchButton()->isEnabled());
    QVERIFY(f.widget.getCancelButton()->isEnabled());
    QVERIFY(f.widget.timerActive());
    // No event is turned here until every engine has ended by its own limit,
    // which it tests after a step: the window's timer cannot stop a job before
    // its first step, however late its thread comes.
    for (ConjectureEngine *engine : f.widget.getEngines())
        QVERIFY(engine->wait(HangLimit::ms));
    // The engines have ended, but this thread has been blocked in wait() and the widget has not
    // yet dealt with their ends. The macro turns events while it waits, and only then are the
    // relations collected and the buttons switched back.
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QVERIFY(f.widget.getEngines().isEmpty());
    QVERIFY(!f.widget.timerActive());

    const QVector<Conjecture> kept = f.widget.getKept();
    QVERIFY(!kept.isEmpty());
    QCOMPARE(f.display.getModel()->rowCount(), kept.size());
    QString text;
    for (int i = 0; i < kept.size(); ++i) {
        QVERIFY(holdsOnTable(kept.at(i), f.analyst));
        // A conjecture that is less than another ranks below it, so the list must run from best to
        // worst. Neighbours of equal rank are allowed, which is why this asks for "not less" and
        // not for "greater".
        if (i + 1 < kept.size())
            QVERIFY(!(kept.at(i) < kept.at(i + 1)));
        // Equality has a tolerance, so equal entries need not stand next to each other in the
        // list. Each pair is compared for that reason.
        for (int j = 0; j < i; ++j)
            QVERIFY(!(kept.at(i) == kept.at(j)));
        text += kept.at(i).getFormula() + '\n';
    }
    QCOMPARE(f.widget.getConjectures(), text);
    // The search said first what it would run, and last what it did; every
    // engine line reached the console at level 1 in blue.
    QCOMPARE(planLines(console),
             QStringList {"Conjecture search: 4 jobs (2 of 2 columns at \"Both\"), up to 1 s each, 4 at a time, so at "
                          "most about 1 s."});
    QCOMPARE(console.at(0).at(0).toString(), planLines(console).at(0));
    QCOMPARE(shownLines(console), QStringList(ConjectureWidget::finishedLine(4, kept.size())));
    QCOMPARE(console.last().at(0).toString(),
             QString("Conjecture search done: 4 jobs ran, and %1 listed in Results.")
                 .arg(kept.size() == 1 ? QString("1 relation is") : QString("%1 relations are").arg(kept.size())));
    // At least the plan, one report for each kept relation and the closing line. There may be
    // more, because several jobs can report a relation that is kept once.
    QVERIFY(console.size() >= kept.size() + 2);
    for (int i = 1; i + 1 < console.size(); ++i) {
        QCOMPARE(console.at(i).at(2).toInt(), 1);
        QCOMPARE(console.at(i).at(3).value<QColor>(), QColor(Qt::blue));
    }
}

// Ten columns at Both make 2 to the power 10 = 1024 jobs, far more than the four engines. As no
// more than four run at a time, the full count at the end shows that each waiting job was started
// when an engine became free. The limit of 1 ms keeps the test short, so nothing is asked about
// how many relations are found.
void TestConjectureWidget::tenVariablesOnFourThreads()
{
    Fixture f;
    f.fill(10, 24, 6);
    f.widget.setTimeLimit(1);
    f.widget.getThreadsBox()->setValue(4);
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getJobs().size(), 1024);
    QCOMPARE(f.widget.getEngines().size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(f.widget.jobsHandedOut(), 1024);
    for (const Conjecture &c : f.widget.getKept())
        QVERIFY(holdsOnTable(c, f.analyst));
}

void TestConjectureWidget::singleSignPatternOneEngine()
{
    Fixture f;
    f.fill(3, 10, 7);
    // With no column left at Both there is a single pattern, (-1, 1, -1). The number of engines is
    // therefore one, however many threads the box allows, because a search starts no more engines
    // than it has jobs.
    f.settings.lowerButton(0)->setChecked(true);
    f.settings.upperButton(1)->setChecked(true);
    f.settings.lowerButton(2)->setChecked(true);
    f.widget.setTimeLimit(30);
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getJobs(), (QVector<QVector<double> > {{-1, 1, -1}}));
    QCOMPARE(f.widget.getEngines().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
}

void TestConjectureWidget::refused_data()
{
    QTest::addColumn<int>("variables");
    QTest::addColumn<QString>("text");
    QTest::newRow("one variable") << 1 << "Not enough variables for conjectures. Be sure to select variables from the White Board.";
    // Each column at Both doubles the jobs: 2 to the power 17 is 131072, twice the limit of 65536.
    // The message gives the way out, since each column moved to Lower or Upper halves the number.
    QTest::newRow("17 at Both") << 17
                                << "Too many sign patterns: 17 variables at \"Both\" make 131072 jobs, more than 65536. "
                                   "Set some variables to \"Lower\" or \"Upper\" in the settings.";
}

void TestConjectureWidget::refused()
{
    QFETCH(int, variables);
    QFETCH(QString, text);
    Fixture f;
    f.fill(variables, 40, 8);
    // The recorder notes each message box the widget asks for, with its kind, title and text, so
    // that the test can go on without a user. It has to exist before Search is pressed.
    DialogRecorder dialogs;
    f.widget.getSearchButton()->click();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.at(0).title, QString("Conjecture engine"));
    QCOMPARE(dialogs.requests.at(0).text, text);
    // A refusal must leave the widget as it was before the press: no jobs, no engines and no
    // timer. If one of them stayed behind, the window would look busy with a search that never
    // began.
    QVERIFY(f.idle());
    QVERIFY(f.widget.getEngines().isEmpty());
    QVERIFY(f.widget.getJobs().isEmpty());
    QVERIFY(!f.widget.timerActive());
    // Search can be pressed again.
    f.widget.getSearchButton()->click();
    QCOMPARE(dialogs.requests.size(), 2);
}

void TestConjectureWidget::settingsOutOfStep()
{
    Fixture f;
    f.fill(4, 10, 10);
    // The table keeps its four columns while the settings now know three other names. The Lower
    // choice on the first of them shows whether any part of the mismatched patterns is still used.
    f.settings.setVariables({"a", "b", "c"});
    f.settings.lowerButton(0)->setChecked(true);
    f.widget.setTimeLimit(1);
    const QByteArray err = captureStderr([&] { f.widget.getSearchButton()->click(); });
    // The text begins with the number of patterns and the number of columns, 3 and 4, then lists
    // the table's column names. It is written during the click, so only the click is captured and
    // the search itself runs on afterwards.
    QCOMPARE(err, QByteArray("3 4\nv0\nv1\nv2\nv3\nERROR in ConjectureSettings::getPatterns() call from ConjectureWidget::slot_run()\n"));
    // 16 is 2 to the power 4: all four columns of the table are taken at Both and the patterns
    // from the settings are dropped. Had the Lower choice counted, there would be half as many
    // jobs at most.
    QCOMPARE(f.widget.getJobs().size(), 16);
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
}

void TestConjectureWidget::unusableRowsLeftOut_data()
{
    QTest::addColumn<QVector<QVector<double> > >("extra");
    // Each of these rows has one good value beside the bad one. A single unusable value is enough
    // to leave out the whole row.
    QTest::newRow("NaN and infinity") << QVector<QVector<double> > {{qQNaN(), 1.0}, {1.0, qInf()}};
    // DIAMETER of a disconnected graph: the undefined value, not a number.
    QTest::newRow("undefined values") << QVector<QVector<double> > {{1e12, 1.0}, {1.0, 1e12}, {1e12, 1e12}};
    QTest::newRow("both kinds") << QVector<QVector<double> > {{1e12, 1.0}, {-qInf(), 2.0}};
}

void TestConjectureWidget::unusableRowsLeftOut()
{
    QFETCH(QVector<QVector<double> >, extra);
    Fixture f;
    f.fill(2, 10, 11);
    // The added rows get numbers from 50 up, clear of the 0 to 9 that fill() gave out. A support
    // containing such a number would thus prove that a left-out row was used. The table is built
    // again so that the search sees the rows.
    for (int r = 0; r < extra.size(); ++r)
        f.analyst.push_back(extra.at(r), 50 + r, "A_");
    f.analyst.buildTable();
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    f.searchUntilKept();
    // The order is part of the check: the line about the rows comes when the search starts, the
    // cancelled line when it ends. Two columns at Both give the 4 jobs named there.
    QCOMPARE(shownLines(console),
             (QStringList {QString("%1 rows with a non-finite or undefined value left out of the conjecture search")
                               .arg(extra.size()),
                           ConjectureWidget::cancelledLine(f.widget.jobsHandedOut(), 4, f.widget.getKept().size())}));
    for (const Conjecture &c : f.widget.getKept()) {
        QVERIFY(holdsOnTable(c, f.analyst));
        for (int r = 0; r < extra.size(); ++r)
            QVERIFY(!c.getSupport().contains(50 + r));
    }
}

void TestConjectureWidget::tooFewRowsWarn_data()
{
    QTest::addColumn<QVector<QVector<double> > >("rows");
    QTest::addColumn<bool>("squares");
    QTest::addColumn<QString>("text");
    const QString head = "Not enough data points to find conjectures: ";
    // The need is twice the number of variables, so 2 variables ask for 4 rows and 4 variables for
    // 8. Three rows fall one short of it.
    QTest::newRow("3 rows, 2 variables") << QVector<QVector<double> > {{1, 2}, {2, 3}, {3, 5}} << false
                                         << head + "the table gives 3 distinct rows, and the search's 2 variables "
                                                   "need at least 4.";
    QTest::newRow("one row") << QVector<QVector<double> > {{1, 2}} << false
                             << head + "the table gives 1 distinct row, and the search's 2 variables need at least 4.";
    // Five rows count as three. The second (1, 2) is an exact repeat, and (2, 3 + 1e-7) is so
    // close to (2, 3) that it is taken for the same point.
    QTest::newRow("duplicates") << QVector<QVector<double> > {{1, 2}, {2, 3}, {1, 2}, {3, 5}, {2, 3 + 1e-7}} << false
                                << head + "the table gives 3 distinct rows, and the search's 2 variables need at "
                                          "least 4.";
    // Squares count as variables of their own: two columns and their two squares make 4, which
    // need 8 rows. These 5 rows would have been enough without the squares.
    QTest::newRow("squares") << QVector<QVector<double> > {{1, 2}, {2, 3}, {3, 5}, {4, 1}, {5, 5}} << true
                             << head + "the table gives 5 distinct rows, and the search's 4 variables need at least 8.";
    // The two rows with an undefined value are taken off before distinct rows are counted, which
    // leaves 2 of 4. The message adds how many were left out, so that the user can see why the
    // number is smaller than the table.
    QTest::newRow("undefined rows") << QVector<QVector<double> > {{1, 2}, {2, 1e12}, {3, 5}, {1e12, 1e12}} << false
                                    << head + "the table gives 2 distinct rows, and the search's 2 variables need at "
                                              "least 4. 2 rows with a non-finite or undefined value were left out.";
}

void TestConjectureWidget::tooFewRowsWarn()
{
    // An empty list alone reads as "no relation holds": the shortage is told
    // in a box, once for the search, however many engines met it.
    QFETCH(QVector<QVector<double> >, rows);
    QFETCH(bool, squares);
    QFETCH(QString, text);
    Fixture f;
    f.fill({"p", "q"}, rows);
    f.widget.getSquaresBox()->setChecked(squares);
    DialogRecorder dialogs;
    f.widget.getSearchButton()->click();
    // Unlike a refusal, this search does start all four of its engines. The shortage comes to
    // light while they run, so the box has to be awaited and must still appear once.
    QCOMPARE(f.widget.getEngines().size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.at(0).kind, DialogSeam::Warning);
    QCOMPARE(dialogs.requests.at(0).title, QString("Conjecture engine"));
    QCOMPARE(dialogs.requests.at(0).text, text);
    QVERIFY(f.widget.getKept().isEmpty());
    QVERIFY(f.display.getConjectures().isEmpty());
    // A search on enough rows says nothing.
    f.fill(2, 12, 5);
    // In the "squares" case the box is still ticked here. The 4 variables then need 8 rows and the
    // new table has 12, so the search has enough either way and the count of boxes stays at 1.
    f.widget.setTimeLimit(30);
    f.widget.getSearchButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(dialogs.requests.size(), 1);
}

void TestConjectureWidget::cancelWhileJobsWait()
{
    Fixture f;
    f.fill(3, 400, 12);
    // One thread for 8 jobs means that seven are still waiting when Cancel is pressed. No event is
    // turned between the two clicks, so the first job cannot have been replaced by a second.
    f.widget.getThreadsBox()->setValue(1);
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getJobs().size(), 8);
    f.widget.getCancelButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    // Still 1 after the end: when the cancelled engine finishes, the widget must drop the waiting
    // jobs and not hand out the next one. What was kept up to then is listed as usual.
    QCOMPARE(f.widget.jobsHandedOut(), 1);
    QCOMPARE(f.display.getModel()->rowCount(), f.widget.getKept().size());
    QVERIFY(!f.display.getView()->isHidden());
}

void TestConjectureWidget::cancelRightAfterSearch()
{
    Fixture f;
    f.fill(2, 400, 14);
    // Jobs keep their two-minute limit: only the Cancel can end them soon.
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getEngines().size(), 4);
    // Pressed in the same breath as Search, when some engine threads may not have begun their
    // work. The request to stop must hold for those too, or the wait below would last until their
    // own limit.
    f.widget.getCancelButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(f.widget.jobsHandedOut(), 4);
    QVERIFY(f.widget.getEngines().isEmpty());
}

void TestConjectureWidget::tableChangeEndsSearch_data()
{
    QTest::addColumn<int>("change");
    // How the workspace changes a table: "Clear database" or a Run that
    // clears it and the list, a load that adds rows, Update that rebuilds the
    // same rows.
    QTest::newRow("cleared with the list") << 0;
    QTest::newRow("rows added") << 1;
    QTest::newRow("rebuilt as it was") << 2;
}

void TestConjectureWidget::tableChangeEndsSearch()
{
    // A change of the table a search started on ends the search: it lists
    // the relations it had found as found on an earlier table, or none when
    // the list itself was emptied.
    QFETCH(int, change);
    Fixture f;
    f.fill(2, 300, 13);
    // Copied before the table is touched, because clear() takes the rows away. The later branches
    // use the copy to put the same rows back.
    const QVector<QVector<double> > before = [&] {
        QVector<QVector<double> > rows;
        for (int r = 0; r < f.analyst.nbRows(); ++r)
            rows.append(f.analyst.getLine(r));
        return rows;
    }();
    // With one thread, three of the 4 jobs are waiting when the table changes. The count of 1
    // further down then shows that none of them was started on the new table.
    f.widget.getThreadsBox()->setValue(1);
    DialogRecorder dialogs; // the cleared table is too small for the next search
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    QSignalSpy listed(&f.display, &ConjecturesDisplay::signal_listed);
    // Jobs keep their two-minute limit: only the change can end them soon.
    f.widget.getSearchButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f.widget.getKept().isEmpty(), HangLimit::ms);
    f.analyst.clear();
    f.analyst.setHeader({"v0", "v1"});
    // For change 1 the old rows return with one more, (100, 100), which lies far outside them and
    // may break a relation already found. Only change 2 restores the table exactly, so only there
    // are the kept relations tested against it. Change 0 leaves the header and no rows.
    if (change == 1) {
        for (const QVector<double> &x : before)
            f.analyst.push_back(x, 0, "A_");
        f.analyst.push_back({100, 100}, 1, "A_");
    } else if (change == 2) {
        for (const QVector<double> &x : before)
            f.analyst.push_back(x, 0, "A_");
    }
    f.analyst.buildTable();
    // Emptying the display is what makes the search drop its relations. A changed table alone
    // keeps them, marked as found earlier, as the other two cases show.
    if (change == 0)
        f.display.clear();
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QVERIFY(f.widget.getEngines().isEmpty());
    QCOMPARE(f.widget.jobsHandedOut(), 1);
    QVERIFY(!f.widget.timerActive());
    const int kept = f.widget.getKept().size();
    if (change == 0) {
        QCOMPARE(kept, 0);
        QCOMPARE(f.display.getModel()->rowCount(), 0);
        QCOMPARE(shownLines(console), QStringList {"Conjecture search stopped: its list was emptied (a Run or Clear "
                                                   "database) while it ran, so none of its relations is listed."});
    } else {
        QVERIFY(kept > 0);
        QCOMPARE(f.display.getModel()->rowCount(), kept);
        // The 300 rows are those of the table that was searched, not of the one now in place,
        // which has 301 after change 1.
        QVERIFY(f.display.earlierTable().startsWith("Relations found on an earlier table (300 rows, searched "));
        const QString found = kept == 1 ? QString("The relation it had found is listed")
                                        : QString("The %1 relations it had found are listed").arg(kept);
        QCOMPARE(shownLines(console), QStringList {"Conjecture search stopped: the table changed while it ran. " + found
                                                   + " as found on the table it searched."});
        // Found on the rows as they were, which the rebuilt table has again.
        if (change == 2)
            for (const Conjecture &c : f.widget.getKept())
                QVERIFY(holdsOnTable(c, f.analyst));
    }
    // No other list arrives later, and the next search runs as usual.
    QTest::qWait(200);
    QCOMPARE(f.display.getModel()->rowCount(), kept);
    // The cleared table can yield no relation, so waiting for one would only run into the time
    // limit. That search is left to end by itself, and the recorder takes its box. The other two
    // tables have enough rows.
    if (change == 0) {
        f.widget.getSearchButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    } else {
        f.searchUntilKept();
        QVERIFY(f.display.earlierTable().isEmpty());
    }
    for (const Conjecture &c : f.widget.getKept())
        QVERIFY(holdsOnTable(c, f.analyst));
    QVERIFY(listed.size() >= 1);
}

void TestConjectureWidget::tableChangeAfterCollectionKeepsList()
{
    Fixture f;
    f.fill(2, 12, 13);
    f.searchUntilKept();
    const QString list = f.display.getConjectures();
    QVERIFY(!list.isEmpty());
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    // Nothing is running now, so the new table ends no search. The list keeps its text and the
    // console stays silent, in contrast to a change in the middle of a search.
    f.fill(2, 20, 14);
    QCOMPARE(f.display.getConjectures(), list);
    QVERIFY(console.isEmpty());
}

void TestConjectureWidget::relationsOfAnEarlierTable_data()
{
    QTest::addColumn<int>("rows"); // of the table that takes the place of the searched one; -1 emptied
    QTest::newRow("replaced by a larger table") << 40;
    QTest::newRow("filtered to fewer rows") << 8;
    QTest::newRow("emptied") << -1;
}

// The list stays once the table it was found on is replaced, but it says on
// which table it was found, and its graph numbers, which name graphs of that
// table, no longer load a graph of the table shown; a clear or the next
// search ends that.
void TestConjectureWidget::relationsOfAnEarlierTable()
{
    QFETCH(int, rows);
    Fixture f;
    f.fill(2, 12, 13);
    f.searchUntilKept();
    const QString list = f.display.getConjectures();
    QVERIFY(!list.isEmpty());
    auto *label = f.display.findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Relations"));
    QSignalSpy load(&f.analyst, &Analyst::signal_load_graph);
    // Clicks the middle of the first relation's formula. The event goes to the viewport, since
    // that is the widget inside a list view that receives mouse events. The position is asked for
    // on each call because a rebuilt list may be laid out differently.
    const auto click = [&f] {
        QTest::mouseClick(f.display.getView()->viewport(), Qt::LeftButton, Qt::NoModifier, f.display.formulaRect(0).center());
    };
    click();
    // This first click proves that clicking does load a graph from a current list. Without it, the
    // unchanged count after the table is replaced would show nothing.
    QCOMPARE(load.size(), 1);

    if (rows < 0) {
        f.analyst.clear();
        f.analyst.buildTable();
    } else {
        f.fill(2, rows, 14);
    }
    QCOMPARE(f.display.getConjectures(), list);
    const QString earlier = f.display.earlierTable();
    QVERIFY2(earlier.startsWith("Relations found on an earlier table (12 rows, searched ")
                 && earlier.endsWith("), not on the one shown now."),
             qPrintable(earlier));
    QCOMPARE(f.widget.getEarlierTable(), earlier);
    QCOMPARE(label->text(), earlier);
    // Remembered so that the end of the check can tell "no longer loads" from "no longer shown":
    // the number has to stay visible, although neither the mouse nor the space key may act on it.
    const QString shownNumber = f.display.getModel()->data(f.display.getModel()->index(0), ConjectureListModel::NumberRole).toString();
    click();
    f.display.getView()->setCurrentIndex(f.display.getModel()->index(0));
    QTest::keyClick(f.display.getView(), Qt::Key_Space);
    QCOMPARE(load.size(), 1);
    QCOMPARE(f.display.getModel()->data(f.display.getModel()->index(0), ConjectureListModel::NumberRole).toString(),
             shownNumber);

    if (rows < 0) {
        // "Clear database" empties the list.
        f.display.clear();
        QCOMPARE(f.display.earlierTable(), QString());
        QCOMPARE(label->text(), QString("Relations"));
        return;
    }
    // The next search's list is of the table shown.
    f.searchUntilKept();
    QCOMPARE(f.display.earlierTable(), QString());
    QCOMPARE(label->text(), QString("Relations"));
    click();
    QCOMPARE(load.size(), 2);
}

void TestConjectureWidget::largeTableWithAConstantColumn()
{
    // A list of graphs of one order: ORDER is constant and rows repeat. Every
    // job's rows are filtered in its engine, the window stays free, and the
    // relations hold on the whole table.
    Fixture f;
    std::mt19937 gen(17);
    QVector<QVector<double> > rows;
    // Braced lists are evaluated from left to right, so the three calls of gen() keep their order
    // and the table does not depend on the compiler. ORDER stays 9, SIZE runs from 8 to 36, DEGMAX
    // from 0 to 8 and ENERGY from 10 to 29.98, rounded to four decimals.
    for (int r = 0; r < 20000; ++r)
        rows.append({9.0, double(8 + gen() % 29), double(gen() % 9), std::round(1e4 * (10 + double(gen() % 1000) / 50)) / 1e4});
    f.fill({"ORDER", "SIZE", "DEGMAX", "ENERGY"}, rows);
    f.widget.getThreadsBox()->setValue(4);
    f.widget.setTimeLimit(1);
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getJobs().size(), 16);
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(f.widget.jobsHandedOut(), 16);
    for (const Conjecture &c : f.widget.getKept())
        QVERIFY(holdsOnTable(c, f.analyst));
}

void TestConjectureWidget::keepAndRank()
{
    Fixture f;
    // The formula is simply the number of touching rows written as text, so that an entry can be
    // recognised later. The support has as many entries as that number says.
    const auto make = [](int touching, double err, double c0) {
        return Conjecture(QString::number(touching), {c0, 1.0}, 0.0, touching, err, QVector<int>(touching, 0));
    };
    f.widget.slot_add_conjecture(make(3, 0.2, 1.0));
    f.widget.slot_add_conjecture(make(5, 0.1, 2.0));
    f.widget.slot_add_conjecture(make(5, 0.3, 3.0));
    // Off by 5e-7 in the error and one coefficient, this is the second report over again. The
    // formula, offset and support given to it differ on purpose: none of them may make it count as
    // a new relation.
    Conjecture again = make(5, 0.1000005, 2.0000005);
    f.widget.slot_add_conjecture(Conjecture("second report", again.getCoefs(), 9.0, 5, again.getSumErr(), {1}));
    QVector<Conjecture> kept = f.widget.getKept();
    QCOMPARE(kept.size(), 3);
    // The first report stays and the repeat is dropped, so the formula is "5" and not "second
    // report". Until rank() is called the list is in the order of arrival.
    QCOMPARE(kept.at(1).getFormula(), QString("5"));
    // More touching rows come first, and a smaller error decides between equals. The two entries
    // with 5 lead, 0.1 before 0.3, and the one with 3 comes last although its error of 0.2 is
    // smaller than 0.3.
    ConjectureWidget::rank(kept);
    QCOMPARE(kept.at(0).getSumErr(), 0.1);
    QCOMPARE(kept.at(1).getSumErr(), 0.3);
    QCOMPARE(kept.at(2).getSumErr(), 0.2);
    QCOMPARE(kept.at(2).getTouching(), 3);
}

void TestConjectureWidget::oneRelationFromManyJobsKeptOnce()
{
    // Jobs sum the same squared gaps over some 350 rows in their own orders:
    // errors near 1600 then differ in their last digits, 1e-5 to 1e-4 apart.
    Fixture f;
    const QVector<double> coefs {0.0, -0.5773502691896258, 0.0, 0.0, -0.5773502691896258, 0.5773502691896258};
    for (int job = 0; job < 14; ++job) {
        // Each round shifts one coefficient by 1e-9 and pushes the error up or down in turn. The
        // extremes are +1.3e-4 for job 13 and -1.2e-4 for job 12, a spread of 2.5e-4. That is well
        // within 1e-6 of 1600, about 1.6e-3, so all 14 reports are one relation.
        QVector<double> c = coefs;
        c[1] += 1e-9 * job;
        f.widget.slot_add_conjecture(Conjecture("1 DIAMETER+40 <= 1 SIZE+1 WIENER", c, -23.09, 499,
                                                1600.67 + (job % 2 ? 1 : -1) * 1e-5 * job, {3, 7}));
    }
    // The same check at another size: the errors of this pair differ by 4e-4, and 1e-6 of 4455 is
    // about 4.5e-3. A fixed tolerance of 1e-6 would keep both. The last report below is 0.01 away
    // from 1600.67, beyond 1.6e-3, and must stay.
    f.widget.slot_add_conjecture(Conjecture("1 SIZE+1 WIENER >= 42", {0.0, -0.7, 0.0, 0.0, -0.7, 0.0}, -29.4, 373,
                                            4455.0, {1}));
    f.widget.slot_add_conjecture(Conjecture("1 SIZE+1 WIENER >= 42", {0.0, -0.7, 0.0, 0.0, -0.7, 0.0}, -29.4, 373,
                                            4455.0 + 4e-4, {1}));
    // Beyond 1e-6 of its size the error tells another relation.
    f.widget.slot_add_conjecture(Conjecture("other", coefs, -23.09, 499, 1600.67 + 0.01, {3}));
    QCOMPARE(ConjectureReference::formulas(f.widget.getKept()),
             (QStringList {"1 DIAMETER+40 <= 1 SIZE+1 WIENER", "1 SIZE+1 WIENER >= 42", "other"}));
}

void TestConjectureWidget::keepingAndRankingStayNearLinear()
{
    // A search with squares and products reports tens of thousands of
    // conjectures, each kept or dropped on the GUI thread: comparing each with
    // every kept one, then ranking by passes of neighbour swaps, froze the
    // window for minutes. The lists must stay those of that rule.
    Fixture f;
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    QVector<Conjecture> reported;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        // Every fifth report is a near copy, first at i = 4, so there is always an earlier one to
        // choose from. Shifts of 0.9e-6 and 1.1e-6 fall on either side of the 1e-6 tolerance.
        if (i % 5 == 4) {
            // A near copy of an earlier report, kept or not by 1e-6.
            const Conjecture &earlier = reported.at(int(gen() % unsigned(i)));
            QVector<double> coefs = earlier.getCoefs();
            coefs[0] += (gen() % 2) ? 0.9e-6 : 1.1e-6;
            // The reference to the earlier report points into this same vector. It may be read
            // while the new conjecture is being made, but not after the append, which can move the
            // elements.
            reported.append(Conjecture(QStringLiteral("c%1").arg(i), coefs, 0.0, earlier.getTouching(),
                                       earlier.getSumErr(), {}));
            continue;
        }
        // Few values of touching, 3 to 6, and errors in steps of 0.4e-6 give many ties and near
        // ties. Two steps are 0.8e-6 and three are 1.2e-6, so closeness does not carry over from
        // one pair to the next, which is hard for a method that compares only with neighbours.
        reported.append(Conjecture(QStringLiteral("c%1").arg(i), {u(gen), u(gen), u(gen)}, 0.0, 3 + int(gen() % 4),
                                   0.3 + 0.4e-6 * int(gen() % 50), {}));
    }
    // The counter is shared by all conjectures and keeps running, so each phase is measured as a
    // difference. Work is counted instead of time, which would vary with the machine.
    const qint64 before = Conjecture::comparisons();
    for (const Conjecture &c : qAsConst(reported))
        f.widget.slot_add_conjecture(c);
    const qint64 keeping = Conjecture::comparisons() - before;
    QVector<Conjecture> kept = f.widget.getKept();
    QCOMPARE(ConjectureReference::formulas(kept), ConjectureReference::keptByComparingWithAll(reported));
    // Comparing with all took n^2/2 = 4.5 million; keeping them ranked as
    // they come takes some tens per conjecture.
    QVERIFY2(keeping < 60 * n, qPrintable(QString::number(keeping)));

    const qint64 beforeRank = Conjecture::comparisons();
    // Only the local copy is ranked. The widget's list keeps its order of arrival, which the
    // reference below needs as its starting point.
    ConjectureWidget::rank(kept);
    const qint64 ranking = Conjecture::comparisons() - beforeRank;
    // For n = 3000 the bound is 180,000 comparisons, against the millions that comparing with
    // every entry would take. The same bound applied to the keeping phase above.
    QVERIFY2(ranking < 60 * n, qPrintable(QString::number(ranking)));
    QCOMPARE(ConjectureReference::formulas(kept), ConjectureReference::rankedByNeighbourSwaps(f.widget.getKept()));
}

void TestConjectureWidget::loadRequestReachesTable()
{
    Fixture f;
    QSignalSpy load(&f.analyst, &Analyst::signal_load_graph);
    // Puts a relation into the list without a search. rebuild() has to follow before the click, so
    // that the view has a row to hit. The number expected from the signal, 3, is one of the two in
    // the support.
    f.display.addConjecture(Conjecture("1 p <= 1 q", {1, -1}, 0, 2, 0.5, {12, 3}));
    f.display.rebuild();
    QTest::mouseClick(f.display.getView()->viewport(), Qt::LeftButton, Qt::NoModifier, f.display.formulaRect(0).center());
    QCOMPARE(load.size(), 1);
    QCOMPARE(load.at(0).at(0).toInt(), 3);
}

void TestConjectureWidget::plan_data()
{
    QTest::addColumn<QVector<int> >("numbers"); // jobs, both, columns, threads, wanted, ms
    QTest::addColumn<qint64>("perThread");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("line");
    // The total is the number of rounds times the limit: 64 jobs, 16 at a time, are 4 rounds of 2
    // minutes. No room is known (-1), so the line has no part about memory.
    QTest::newRow("6 columns at Both") << QVector<int> {64, 6, 6, 16, 16, 120000} << qint64(0) << qint64(-1)
                                       << "Conjecture search: 64 jobs (6 of 6 columns at \"Both\"), up to 120 s each, "
                                          "16 at a time, so at most about 8 min.";
    // 1024 / 16 = 64 rounds of 2 minutes are 128 minutes, written as 2 h 8 min. The 104 minutes in
    // the last row are still given in minutes.
    QTest::newRow("10 columns at Both") << QVector<int> {1024, 10, 10, 16, 16, 120000} << qint64(0) << qint64(-1)
                                        << "Conjecture search: 1024 jobs (10 of 10 columns at \"Both\"), up to 120 s "
                                           "each, 16 at a time, so at most about 2 h 8 min.";
    QTest::newRow("one job") << QVector<int> {1, 0, 3, 1, 1, 120000} << qint64(0) << qint64(-1)
                             << "Conjecture search: 1 job (0 of 3 columns at \"Both\"), up to 120 s each, 1 at a time, "
                                "so at most about 2 min.";
    // A quarter of 2,900 MB is 725, which leaves 2,175. Five threads take 60 + 5 * 420 = 2,160 MB
    // and a sixth would not fit. The part in brackets appears because fewer threads run than were
    // wanted. A started round counts in full: 256 / 5 becomes 52 rounds, or 104 minutes.
    QTest::newRow("fewer threads for memory")
        << QVector<int> {256, 8, 8, 5, 16, 120000} << (qint64(420) << 20) << (qint64(2900) << 20)
        << "Conjecture search: 256 jobs (8 of 8 columns at \"Both\"), up to 120 s each, 5 at a time (not 16: the "
           "search holds about 60 MB and each thread about 420 MB, of the 2,175 MB it may take; a quarter of the "
           "2,900 MB available (725 MB) is kept for the window and the tables), so at most about 104 min.";
}

void TestConjectureWidget::plan()
{
    QFETCH(QVector<int>, numbers);
    QFETCH(qint64, perThread);
    QFETCH(qint64, room);
    QFETCH(QString, line);
    QCOMPARE(ConjectureWidget::plan(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5],
                                    qint64(60) << 20, perThread, room),
             line);
}

void TestConjectureWidget::affordableThreads_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<bool>("squares");
    QTest::addColumn<double>("threadsRoom"); // the room, in threads past the shared points, with a quarter kept
    QTest::addColumn<int>("threads");
    // The value -1.0 is set aside to mean that the room is not known, and then no thread is taken
    // away. The -0.5 further down is a real amount, half a thread less than the shared points
    // need.
    QTest::newRow("room unknown") << qint64(2000000) << false << -1.0 << 16;
    QTest::newRow("room for all") << qint64(2000000) << false << 40.0 << 16;
    QTest::newRow("room for 5") << qint64(2000000) << false << 5.5 << 5;
    QTest::newRow("room for 5 with squares") << qint64(2000000) << true << 5.5 << 5;
    QTest::newRow("room for none") << qint64(2000000) << false << 0.9 << 0;
    QTest::newRow("room short of the shared points") << qint64(2000000) << false << -0.5 << 0;
    QTest::newRow("an empty table") << qint64(0) << false << 40.0 << 16;
}

void TestConjectureWidget::affordableThreads()
{
    QFETCH(qint64, rows);
    QFETCH(bool, squares);
    QFETCH(double, threadsRoom);
    QFETCH(int, threads);
    const qint64 each = ConjectureEngine::peakBytes(rows, 8, squares, false, false) + MemoryBudget::threadCost();
    const qint64 shared = ConjecturePoints::peakBytes(rows, 8);
    // Works backwards from the answer. The search may take three quarters of the room, so dividing
    // by 3 and multiplying by 4 makes that part equal to the shared points plus the wished number
    // of threads. With 5.5 the half thread is lost and 5 remain, safely away from a rounding edge.
    const qint64 room = threadsRoom == -1.0 ? -1 : qint64((shared + threadsRoom * each) / 3 * 4);
    qint64 perThread = 0;
    QCOMPARE(ConjectureWidget::affordableThreads(16, room, rows, 8, squares, false, false, &perThread), threads);
    QCOMPARE(perThread, each);
    // Squares are worked out as each row is read: a thread holds nothing more per row for them.
    if (squares)
        QVERIFY(each < ConjectureEngine::peakBytes(rows, 8, false, false, false) + MemoryBudget::threadCost() + rows);
}

void TestConjectureWidget::memoryFiguresAddUp_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("options");
    QTest::addColumn<qint64>("roomMB");
    QTest::addColumn<int>("threads"); // 0: refused
    QTest::newRow("2 M rows, refused") << qint64(2000000) << 6 << true << qint64(300) << 0;
    // The value -1 stands for some number from 1 to 15. The exact count depends on the sizes of
    // the engine's own data, so the test asks only that it lies strictly between none and all.
    QTest::newRow("2 M rows, a few threads") << qint64(2000000) << 6 << true << qint64(700) << -1;
    QTest::newRow("2 M rows, all threads") << qint64(2000000) << 6 << true << qint64(5372) << 16;
    QTest::newRow("500,000 rows, refused") << qint64(500000) << 4 << false << qint64(60) << 0;
    QTest::newRow("500,000 rows, a few threads") << qint64(500000) << 4 << false << qint64(200) << -1;
    QTest::newRow("8 columns, a few threads") << qint64(2000000) << 8 << false << qint64(1200) << -1;
}

void TestConjectureWidget::memoryFiguresAddUp()
{
    // The box and the log line give every figure the decision uses: what is
    // needed, what the search may take and what is kept back, which with it
    // makes what is available.
    QFETCH(qint64, rows);
    QFETCH(int, columns);
    QFETCH(bool, options);
    QFETCH(qint64, roomMB);
    QFETCH(int, threads);
    const qint64 room = roomMB << 20;
    qint64 perThread = 0;
    const int count = ConjectureWidget::affordableThreads(16, room, rows, columns, options, options, options, &perThread);
    if (threads >= 0)
        QCOMPARE(count, threads);
    else
        QVERIFY2(count > 0 && count < 16, qPrintable(QString::number(count)));
    // A thread no longer holds the values: squares and products cost it nothing per row.
    QCOMPARE(perThread, ConjectureEngine::peakBytes(rows, columns, options, options, options) + MemoryBudget::threadCost());
    // Fewer than 32 bytes per row, besides the thread's own cost and 1 MB of fixed needs. This
    // holds with all options on, where stored values would take many doubles for each row.
    QVERIFY(perThread < rows * 32 + MemoryBudget::threadCost() + (qint64(1) << 20));
    const qint64 shared = ConjecturePoints::peakBytes(rows, columns);
    // The texts group digits with commas, as in "2,175", which toLongLong() would not accept. The
    // text is copied first because remove() changes the string it is called on.
    const auto figure = [](const QString &text) { return QString(text).remove(',').toLongLong(); };
    // With all threads affordable neither text gives memory figures, so there is nothing to add
    // up.
    if (count == 16)
        return;
    if (count == 0) {
        const QString text = ConjectureWidget::refusal(rows, shared, perThread, room);
        const QRegularExpression re("need about ([0-9,]+) MB for the search and ([0-9,]+) MB for each search thread, "
                                    "more than the ([0-9,]+) MB it may take; a quarter of the ([0-9,]+) MB available "
                                    "\\(([0-9,]+) MB\\) is kept for the window and the tables\\. ");
        const QRegularExpressionMatch m = re.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        // The inequality must hold for the rounded figures as printed, not just for the bytes
        // behind them. Otherwise a user could add up the numbers and find that the search should
        // have fitted.
        QVERIFY2(figure(m.captured(1)) + figure(m.captured(2)) > figure(m.captured(3)), qPrintable(text));
        QVERIFY2(figure(m.captured(3)) + figure(m.captured(5)) == figure(m.captured(4)), qPrintable(text));
        QCOMPARE(figure(m.captured(4)), roomMB);
        return;
    }
    const QString line = ConjectureWidget::plan(64, 6, columns, count, 16, 15000, shared, perThread, room);
    const QRegularExpression re("([0-9]+) at a time \\(not 16: the search holds about ([0-9,]+) MB and each thread "
                                "about ([0-9,]+) MB, of the ([0-9,]+) MB it may take; a quarter of the ([0-9,]+) MB "
                                "available \\(([0-9,]+) MB\\) is kept for the window and the tables\\), ");
    const QRegularExpressionMatch m = re.match(line);
    QVERIFY2(m.hasMatch(), qPrintable(line));
    const qint64 n = figure(m.captured(1)), s = figure(m.captured(2)), each = figure(m.captured(3));
    const qint64 take = figure(m.captured(4));
    QCOMPARE(n, qint64(count));
    // One more thread would not fit; these do, but for the rounding to whole MB.
    QVERIFY2(s + (n + 1) * each > take, qPrintable(line));
    // Each thread's figure and the shared one may have been rounded up by as much as 1 MB. For n
    // threads that makes n + 1 figures, hence the allowance of n + 1 MB.
    QVERIFY2(s + n * each <= take + n + 1, qPrintable(line));
    // What the search may take and what is kept back must add up exactly to what is available,
    // with no allowance for rounding. For 700 MB these are 525 and 175.
    QVERIFY2(take + figure(m.captured(6)) == figure(m.captured(5)), qPrintable(line));
    QCOMPARE(figure(m.captured(5)), roomMB);
}

void TestConjectureWidget::cancelledLine_data()
{
    QTest::addColumn<QVector<int> >("numbers"); // jobs run, jobs, relations listed
    QTest::addColumn<QString>("line");
    // The three rows cover the wording: zero becomes "no relation is", one takes the singular for
    // both job and relation, and larger numbers take the plural, with a comma after the thousands.
    QTest::newRow("none listed") << QVector<int> {2, 8, 0}
                                 << "Conjecture search cancelled: 2 of 8 jobs ran, and no relation is listed.";
    QTest::newRow("one of each") << QVector<int> {1, 1, 1}
                                 << "Conjecture search cancelled: 1 of 1 job ran, and 1 relation is listed.";
    QTest::newRow("many") << QVector<int> {64, 64, 12345}
                          << "Conjecture search cancelled: 64 of 64 jobs ran, and 12,345 relations are listed.";
}

void TestConjectureWidget::cancelledLine()
{
    QFETCH(QVector<int>, numbers);
    QFETCH(QString, line);
    QCOMPARE(ConjectureWidget::cancelledLine(numbers[0], numbers[1], numbers[2]), line);
}

void TestConjectureWidget::cancelledSearchLogged_data()
{
    QTest::addColumn<bool>("options");
    QTest::newRow("one thread, jobs waiting, a relation kept") << false;
    QTest::newRow("x^2, products and combined on 20,000 rows, at once") << true;
}

void TestConjectureWidget::cancelledSearchLogged()
{
    QFETCH(bool, options);
    Fixture f;
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    if (options) {
        // Six columns at Both make 64 jobs. The thread box is left alone and 16 jobs go out during
        // the click. Cancel follows before any event is turned, so the closing line must report 16
        // of 64.
        f.fill(6, 20000, 41);
        f.widget.getSquaresBox()->setChecked(true);
        f.widget.getProductsBox()->setChecked(true);
        // The third box is found by its label, so a change of that text in the window has to be
        // made here as well. The loop would otherwise tick nothing.
        for (QCheckBox *box : f.widget.findChildren<QCheckBox *>())
            if (box->text() == "Combine prod.")
                box->setChecked(true);
        f.widget.getSearchButton()->click();
        QCOMPARE(f.widget.jobsHandedOut(), 16);
        f.widget.getCancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    } else {
        f.fill(3, 400, 12);
        f.widget.getThreadsBox()->setValue(1);
        f.searchUntilKept();
        QCOMPARE(f.widget.jobsHandedOut(), 1);
    }
    const int jobs = options ? 64 : 8;
    QCOMPARE(shownLines(console),
             QStringList {ConjectureWidget::cancelledLine(f.widget.jobsHandedOut(), jobs, f.widget.getKept().size())});
    QCOMPARE(f.display.getModel()->rowCount(), f.widget.getKept().size());
    // A search that ends by itself says so instead.
    DialogRecorder dialogs;
    console.clear();
    // The options stay ticked in the second case: 2 columns, 2 squares and 6 products of pairs
    // make 10 variables, which need 20 distinct rows. The 40 rows are enough, so no box about
    // missing rows may appear.
    f.fill(2, 40, 5);
    f.widget.setTimeLimit(30);
    f.widget.getSearchButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(shownLines(console), QStringList(ConjectureWidget::finishedLine(4, f.widget.getKept().size())));
    QVERIFY(dialogs.requests.isEmpty());
}

void TestConjectureWidget::tooLittleMemoryRefuses()
{
    MemoryGuard guard;
    Fixture f;
    f.fill(3, 3000, 31);
    // The cap is 100 KB, set only after the table has been filled. It is less than 1 MB, which is
    // why the message below speaks of 0 MB available and 0 MB kept back.
    MemoryBudget::setCap(100 << 10);
    DialogRecorder dialogs;
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    f.widget.getSearchButton()->click();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.at(0).title, QString("Conjecture engine"));
    QVERIFY2(dialogs.requests.at(0).text.startsWith("Not enough memory for this conjecture search: its 3,000 rows need "
                                                    "about "),
             qPrintable(dialogs.requests.at(0).text));
    QVERIFY(dialogs.requests.at(0).text.endsWith("MB it may take; a quarter of the 0 MB available (0 MB) is kept for "
                                                 "the window and the tables. Clear graphs from the tables, report "
                                                 "fewer columns, or untick \"x^2\" and \"Products\"."));
    QVERIFY(f.idle());
    QVERIFY(f.widget.getEngines().isEmpty());
    QVERIFY(!f.widget.timerActive());
    // The plan line announces a search that will run, so a refused one must not have sent it.
    QVERIFY(planLines(console).isEmpty());
    // With the memory back, the same search runs.
    MemoryBudget::setCap(-1);
    f.widget.setTimeLimit(30);
    f.widget.getSearchButton()->click();
    // Three columns at Both give 8 jobs, and with the cap gone each gets its engine at once. The
    // same Fixture is used, so this also shows that the refusal left nothing behind.
    QCOMPARE(f.widget.getEngines().size(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(dialogs.requests.size(), 1);
}

void TestConjectureWidget::littleMemoryRunsFewerThreads()
{
    MemoryGuard guard;
    Fixture f;
    f.fill(3, 3000, 32);
    const qint64 each = ConjectureEngine::peakBytes(3000, 3, false, false, false) + MemoryBudget::threadCost();
    // Three quarters of this cap hold the shared points and two and a half threads, so 2 engines
    // fit and a third does not. The sizes come from the same functions the widget relies on, and
    // the test therefore survives a change in them.
    MemoryBudget::setCap((ConjecturePoints::peakBytes(3000, 3) + 2 * each + each / 2) / 3 * 4);
    f.widget.setTimeLimit(30);
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    DialogRecorder dialogs;
    f.widget.getSearchButton()->click();
    QCOMPARE(f.widget.getEngines().size(), 2);
    QCOMPARE(planLines(console).size(), 1);
    // The number wanted is 8 and not the larger number the thread box allows, because there are
    // only 8 jobs. The limit of 30 ms again reads as 1 s.
    QVERIFY2(planLines(console).at(0).startsWith("Conjecture search: 8 jobs (3 of 3 columns at \"Both\"), up to 1 s "
                                                 "each, 2 at a time (not 8: the search holds about "),
             qPrintable(planLines(console).at(0)));
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    // Less memory costs time but no results: two engines work through all 8 jobs, and no box
    // troubles the user.
    QCOMPARE(f.widget.jobsHandedOut(), 8);
    QVERIFY(dialogs.requests.isEmpty());
}

void TestConjectureWidget::engineOutOfMemory_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("failAt"); // past the 40 rows, the relations kept before
    QTest::addColumn<QString>("text");
    // The first engine fails keeping the rows every job shares: all fail.
    QTest::newRow("while the rows are kept, 4 threads") << 4 << 10 << "The conjecture search ran out of memory and "
                                                                      "stopped. It had found no relation.";
    // The first 40 allocations counted are the rows, the 41st is the first relation and the 42nd,
    // the second relation, fails. One thread is needed here, because several engines finding
    // relations at once would make the order uncertain.
    QTest::newRow("at the second relation, 1 thread") << 1 << 40 + 2 << "The conjecture search ran out of memory and "
                                                                        "stopped. The relation it found is listed.";
}

void TestConjectureWidget::engineOutOfMemory()
{
    // An allocation that fails in an engine ends the search with a box and
    // what was found, never the program; the next search runs as usual.
    QFETCH(int, threads);
    QFETCH(int, failAt);
    QFETCH(QString, text);
    MemoryGuard guard;
    Fixture f;
    f.fill(2, 40, 33);
    f.widget.getThreadsBox()->setValue(threads);
    // Long jobs: the failure, not the limit, ends the search.
    f.widget.setTimeLimit(60000);
    DialogRecorder dialogs;
    MemoryBudget::failAt(failAt);
    f.widget.getSearchButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.at(0).kind, DialogSeam::Warning);
    QCOMPARE(dialogs.requests.at(0).title, QString("Conjecture engine"));
    QCOMPARE(dialogs.requests.at(0).text, text);
    QVERIFY(f.widget.getEngines().isEmpty());
    QCOMPARE(f.display.getModel()->rowCount(), f.widget.getKept().size());
    // At 10 the failure strikes while the 40 rows are being stored, before any relation can exist.
    // At 42 the first relation is already safe, and it must be kept and listed although its engine
    // failed afterwards.
    QCOMPARE(f.widget.getKept().size(), failAt > 40 ? 1 : 0);
    for (const Conjecture &c : f.widget.getKept())
        QVERIFY(holdsOnTable(c, f.analyst));
    // Lifted by hand because the same test goes on to search again. The guard would do it only
    // when the test ends. The count of boxes then shows that the new search met no failure.
    MemoryBudget::failAt(0);
    f.searchUntilKept();
    QCOMPARE(dialogs.requests.size(), 1);
}

void TestConjectureWidget::enginesWithoutThreads_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("atSearch"); // refused from Search on, or once the engines run
    QTest::addColumn<bool>("lifted");   // again made once a first engine has ended
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ran"); // jobs the log says ran
    QTest::newRow("no thread at all") << 4 << true << false
                                      << "The conjecture search could not run: a thread could not be made: not "
                                         "enough memory for its stack."
                                      << 0;
    // One engine starts before threads are refused. Its job runs to the end, then no other engine
    // is left to wait for, so the remaining 3 of 4 are given up and reported.
    QTest::newRow("none after the first job") << 1 << false << false
                                              << "The conjecture search could not run 3 of its 4 jobs: a thread could "
                                                 "not be made: not enough memory for its stack. "
                                              << 1;
    // Two jobs start and the other two must wait. When the first engine ends, its successor is
    // refused, and that job waits for the second engine. By then threads can be made again, so all
    // 4 run and an empty text stands for no box.
    QTest::newRow("a job waits for a running engine") << 2 << false << true << "" << 4;
}

// A job whose engine thread cannot be made waits for a running engine; when
// none is left, the jobs not run are told in the log and a box (never as a
// lack of memory), with what was found listed. The next search runs.
void TestConjectureWidget::enginesWithoutThreads()
{
    QFETCH(int, threads);
    QFETCH(bool, atSearch);
    QFETCH(bool, lifted);
    QFETCH(QString, text);
    QFETCH(int, ran);
    Fixture f;
    f.fill(2, 12, 5);
    f.widget.setTimeLimit(300);
    f.widget.getThreadsBox()->setValue(threads);
    DialogRecorder dialogs;
    QSignalSpy console(&f.widget, &ConjectureWidget::signal_console);
    {
        // The refusal lasts only for this block. It has to be over before searchUntilKept()
        // further down, which needs threads again.
        ThreadRefusal refusal(atSearch);
        captureStderr([&] {
            f.widget.getSearchButton()->click();
            if (!atSearch) {
                // As many jobs as the box allows must have gone out before threads are refused.
                // That makes sure the refusal hits a later job and not one started by the click.
                QCOMPARE(f.widget.jobsHandedOut(), threads);
                refusal.engage();
            }
            // Heard after the search itself has handled the engine's end.
            for (ConjectureEngine *engine : f.widget.getEngines())
                connect(engine, &ConjectureEngine::signal_complete, &f.widget, [&refusal, lifted] {
                    // Queued, so the release comes after the widget has tried to start the next
                    // job and been refused. A direct call could lift the refusal too early, and no
                    // job would ever have had to wait.
                    if (lifted)
                        refusal.release();
                }, Qt::QueuedConnection);
            QTRY_VERIFY_WITH_TIMEOUT(f.idle(), HangLimit::ms);
        });
    }
    QVERIFY(f.widget.getEngines().isEmpty());
    if (text.isEmpty()) {
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(f.widget.jobsHandedOut(), 4);
    } else {
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.at(0).kind, DialogSeam::Warning);
        QCOMPARE(dialogs.requests.at(0).title, QString("Conjecture engine"));
        QVERIFY2(dialogs.requests.at(0).text.startsWith(text), qPrintable(dialogs.requests.at(0).text));
        // The same sentence must reach both places: the box for the user at the screen and the log
        // for someone who reads it later.
        QVERIFY(shownLines(console).contains(dialogs.requests.at(0).text));
    }
    // The end line counts the jobs that ran.
    const QString end = ran == 4 ? ConjectureWidget::finishedLine(4, f.widget.getKept().size())
                                 : ConjectureWidget::endedLine(ran, 4, f.widget.getKept().size());
    // "Done" is kept for a search that ran all 4 jobs. With fewer, the line says "ended" and gives
    // the number that ran, so a partial search cannot be taken for a complete one.
    QVERIFY2(shownLines(console).contains(end), qPrintable(shownLines(console).join('\n')));
    QVERIFY(shownLines(console).filter("Conjecture search done").size() == (ran == 4 ? 1 : 0));
    if (ran == 0)
        QCOMPARE(end, QString("Conjecture search ended: 0 of 4 jobs ran, and no relation is listed in Results."));
    QCOMPARE(f.display.getModel()->rowCount(), f.widget.getKept().size());
    // With threads available again the next search must run and find something. The number of
    // boxes stays what it was, so the earlier refusal is not reported a second time.
    f.searchUntilKept();
    QCOMPARE(dialogs.requests.size(), text.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TestConjectureWidget)
#include "tst_conjecturewidget.moc"
