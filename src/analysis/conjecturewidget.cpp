/*
 * Runs a conjecture search on worker threads and hands the ranked result to the list window.
 * slot_run() shares the table's rows as points, turns the sign settings into jobs and makes as
 * many engines as memory allows; handOut() gives a free engine the next job, at the start and
 * again from slot_job_complete(). Conjectures come in by queued signals and are kept, ranked and
 * staged as they arrive. A cancel, a table change, a cleared list or a shortage sets flags and
 * asks the engines to stop, and the search still ends in collect(), on the GUI thread, once no
 * engine is busy.
 */
#include "conjecturewidget.h"

#include "analyst.h"
#include "common/dialogseam.h"
#include "common/threadstart.h"
#include "conjectureengine.h"
#include "conjectureformula.h"
#include "conjecturepoints.h"
#include "conjecturesdisplay.h"
#include "conjecturesettings.h"
#include "graph/utils.h"
#include "memorybudget.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimerEvent>

#include <cstdio>
#include <new>
#include <utility>

ConjectureWidget::ConjectureWidget(Analyst *analyst, ConjectureSettings *settings, ConjecturesDisplay *display)
    : QWidget(nullptr), settings(settings), analyst(analyst),
      searchButton(new QPushButton(QStringLiteral("Search"), this)),
      settingsButton(new QPushButton(QStringLiteral("Settings"), this)),
      resultsButton(new QPushButton(QStringLiteral("Results"), this)),
      cancelButton(new QPushButton(QStringLiteral("Cancel"), this)),
      squaresBox(new QCheckBox(QStringLiteral("x^2"), this)),
      productsBox(new QCheckBox(QStringLiteral("Products"), this)),
      combineBox(new QCheckBox(QStringLiteral("Combine prod."), this)),
      threadsBox(new QSpinBox(this)),
      display(display)
{
    QVN_ASSERT_GUI_THREAD();
    // Queued signals carry copies of their arguments, which Qt can make only of a type registered
    // under the name the signal uses.
    qRegisterMetaType<Conjecture>("Conjecture");
    cancelButton->setEnabled(false);
    threadsBox->setRange(1, 16);
    threadsBox->setValue(16);
    auto *grid = new QGridLayout(this);
    grid->addWidget(squaresBox, 1, 0);
    grid->addWidget(settingsButton, 1, 1);
    grid->addWidget(searchButton, 1, 2);
    grid->addWidget(productsBox, 2, 0);
    grid->addWidget(resultsButton, 2, 1);
    grid->addWidget(cancelButton, 2, 2);
    grid->addWidget(combineBox, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("max threads :"), this), 3, 1, Qt::AlignRight);
    grid->addWidget(threadsBox, 3, 2);

    connect(cancelButton, &QPushButton::clicked, this, &ConjectureWidget::cancel);
    connect(settingsButton, &QPushButton::clicked, this, &ConjectureWidget::slot_settings);
    connect(searchButton, &QPushButton::clicked, this, &ConjectureWidget::slot_run);
    connect(display, &ConjecturesDisplay::signal_load_graph, this, &ConjectureWidget::slot_load_graph);
    connect(resultsButton, &QPushButton::clicked, this, &ConjectureWidget::slot_conjecture);
    // Search comes back here rather than in collect(), since a list may still be on its way to the
    // window when the engines are gone.
    connect(display, &ConjecturesDisplay::signal_listed, this, [this] {
        if (engines.isEmpty())
            setIdle();
    });
    // Every rebuild and every clear of the table ends in buildTable().
    connect(analyst, &Analyst::signal_total_data, this, &ConjectureWidget::slot_table_changed);
    connect(display, &ConjecturesDisplay::signal_cleared, this, &ConjectureWidget::slot_list_cleared);
}

ConjectureWidget::~ConjectureWidget()
{
    // Engines still running would emit to a destroyed receiver: stop them first.
    stopEngines();
    if (timerId)
        killTimer(timerId);
}

QVector<QVector<double> > ConjectureWidget::buildJobs(const QVector<int> &codes)
{
    // Each code adds one sign to every job, and a 0 doubles the jobs first. Codes 0, 1, 0 go from
    // {-1}, {1} to {-1, 1}, {1, 1} and end as {-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}. No
    // codes give no jobs.
    QVector<QVector<double> > jobs;
    for (int code : codes) {
        if (code != 0) {
            const double sign = code > 0 ? 1.0 : -1.0;
            if (jobs.isEmpty())
                jobs.append(QVector<double> {sign});
            else
                for (QVector<double> &job : jobs)
                    job.append(sign);
            continue;
        }
        if (jobs.isEmpty()) {
            jobs.append(QVector<double> {-1.0});
            jobs.append(QVector<double> {1.0});
            continue;
        }
        // Taken before the list grows: the first n jobs get -1 and their n copies +1.
        const int n = jobs.size();
        for (int j = 0; j < n; ++j)
            jobs.append(jobs.at(j));
        for (int j = 0; j < 2 * n; ++j)
            jobs[j].append(j < n ? -1.0 : 1.0);
    }
    return jobs;
}

void ConjectureWidget::rank(QVector<Conjecture> &list)
{
    ConjectureRanking::rank(list);
}

int ConjectureWidget::affordableThreads(int wanted, qint64 room, qint64 rows, int columns, bool sq, bool prod,
                                        bool combine, qint64 *perThread)
{
    const qint64 each = ConjectureEngine::peakBytes(rows, columns, sq, prod, combine) + MemoryBudget::threadCost();
    if (perThread)
        *perThread = each;
    // A negative room sets no limit.
    if (room < 0)
        return wanted;
    // The points are shared by the engines, so they are paid for once, before the rest is divided.
    // With 1000 MB left and 300 MB each, 3 of 8 wanted threads fit; a negative remainder ends as
    // 0, which slot_run() answers with a refusal.
    const qint64 left = searchRoom(room) - ConjecturePoints::peakBytes(rows, columns);
    return int(qBound<qint64>(0, left / qMax<qint64>(1, each), wanted));
}

namespace {
QString number(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

// What is needed is rounded up, what there is down: the figures compare as
// the bytes do.
QString megabytes(qint64 bytes)
{
    // One byte over a megabyte already reads as 2 MB.
    return number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB");
}

// "of the T MB it may take; a quarter of the A MB available (K MB) is kept
// for the window and the tables", with T + K = A.
QString roomText(qint64 room)
{
    const qint64 available = room >> 20;
    const qint64 take = ConjectureWidget::searchRoom(room) >> 20;
    return QStringLiteral("%1 MB it may take; a quarter of the %2 MB available (%3 MB) is kept for the window and "
                          "the tables")
        .arg(number(take), number(available), number(available - take));
}

QString duration(qint64 seconds)
{
    // Whole minutes are rounded up, so the time named is not too short: 119 stays "119 s", 121
    // becomes "3 min" and 7200 becomes "2 h 0 min".
    if (seconds < 120)
        return QString::number(seconds) + QStringLiteral(" s");
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 120)
        return QString::number(minutes) + QStringLiteral(" min");
    return QString::number(minutes / 60) + QStringLiteral(" h ") + QString::number(minutes % 60) + QStringLiteral(" min");
}
} // namespace

QString ConjectureWidget::plan(int jobs, int both, int columns, int threads, int wantedThreads, int limitMs,
                               qint64 shared, qint64 perThread, qint64 room)
{
    // A part of a second counts as a whole one: 1500 ms give 2 s.
    const qint64 seconds = (qint64(limitMs) + 999) / 1000;
    QString text = QStringLiteral("Conjecture search: %1 %2 (%3 of %4 columns at \"Both\"), up to %5 each, %6 at a time")
                       .arg(jobs)
                       .arg(jobs == 1 ? QStringLiteral("job") : QStringLiteral("jobs"))
                       .arg(both)
                       .arg(columns)
                       .arg(QString::number(seconds) + QStringLiteral(" s"))
                       .arg(threads);
    if (threads < wantedThreads)
        text += QStringLiteral(" (not %1: the search holds about %2 and each thread about %3, of the %4)")
                    .arg(wantedThreads)
                    .arg(megabytes(shared), megabytes(perThread), roomText(room));
    // Rounds of jobs side by side, rounded up: 5 jobs on 2 threads take 3 rounds, at 60 s each "3
    // min". The qMax keeps a thread count of 0 from dividing by zero.
    const qint64 rounds = (jobs + threads - 1) / qMax(1, threads);
    return text + QStringLiteral(", so at most about %1.").arg(duration(rounds * seconds));
}

QString ConjectureWidget::refusal(qint64 rows, qint64 shared, qint64 perThread, qint64 room)
{
    return QStringLiteral("Not enough memory for this conjecture search: its %1 rows need about %2 for the search and "
                          "%3 for each search thread, more than the %4. Clear graphs from the tables, report fewer "
                          "columns, or untick \"x^2\" and \"Products\".")
        .arg(number(rows), megabytes(shared), megabytes(perThread), roomText(room));
}

namespace {
QString listedText(int listed)
{
    // The verb travels with the number, so that "and ... listed" reads right for none, one and
    // many.
    return listed == 0   ? QStringLiteral("no relation is")
           : listed == 1 ? QStringLiteral("1 relation is")
                         : number(listed) + QStringLiteral(" relations are");
}
} // namespace

QString ConjectureWidget::cancelledLine(int jobsRun, int jobs, int listed)
{
    // collect() passes nextJob as jobsRun, the count of jobs handed out, so a job that the cancel
    // cut short counts as run.
    return QStringLiteral("Conjecture search cancelled: %1 of %2 %3 ran, and %4 listed.")
        .arg(jobsRun)
        .arg(jobs)
        .arg(jobs == 1 ? QStringLiteral("job") : QStringLiteral("jobs"))
        .arg(listedText(listed));
}

QString ConjectureWidget::finishedLine(int jobs, int listed)
{
    return QStringLiteral("Conjecture search done: %1 %2 ran, and %3 listed in Results.")
        .arg(number(jobs))
        .arg(jobs == 1 ? QStringLiteral("job") : QStringLiteral("jobs"))
        .arg(listedText(listed));
}

QString ConjectureWidget::endedLine(int jobsRun, int jobs, int listed)
{
    return QStringLiteral("Conjecture search ended: %1 of %2 jobs ran, and %3 listed in Results.")
        .arg(number(jobsRun))
        .arg(number(jobs))
        .arg(listedText(listed));
}

bool ConjectureWidget::takeSnapshot()
{
    // Relations name the columns so that a name like "-" reads as one.
    header = ConjectureFormula::quoted(analyst->getHeader());
    // Dropped first, so that a return for fewer than two columns leaves no points of an earlier
    // table behind.
    points.reset();
    leftOut = 0;
    if (header.size() < 2)
        return false;
    // This pass only counts the rows; slot_run() takes the count off the table's rows when it
    // estimates memory.
    const Analyst::Rows &table = analyst->rows();
    for (const QVector<double> &line : table.values)
        if (line.size() != header.size() || !ConjectureEngine::usable(line))
            ++leftOut;
    // The table's own lists, shared: the points drop the same rows as they
    // test them, so none is copied here.
    points = std::make_shared<ConjecturePoints>(header.size());
    points->offer(table.values, table.graphs);
    if (leftOut > 0)
        tell(QString::number(leftOut)
             + QStringLiteral(" rows with a non-finite or undefined value left out of the conjecture search"));
    return true;
}

void ConjectureWidget::slot_run()
{
    QVN_ASSERT_GUI_THREAD();
    if (!engines.isEmpty() || display->isListing())
        return; // the previous search has not reported yet, or is still being listed
    // The buttons switch before anything can fail, so each early return below has to call
    // setIdle() or Search would stay disabled.
    cancelButton->setEnabled(true);
    searchButton->setEnabled(false);
    // Drops what was kept of the last search. The list on show stays until collect() replaces it.
    forgetKept();
    tableChanged = false;
    listCleared = false;
    // Noted now, because the table may change during the search and the list has to name the one
    // it was found on.
    searchedRows = analyst->nbRows();
    searchedAt = QDateTime::currentDateTime();
    outOfMemory = false;
    threadFailure.clear();
    // Below zero means that no engine has reported a shortage of points.
    shortPoints = -1;
    const int threads = threadsBox->value();
    bool enough = false;
    try {
        enough = takeSnapshot();
    } catch (const std::bad_alloc &) {
        // Lets go of whatever the failed snapshot had already built.
        points.reset();
        DialogSeam::warning(this, QStringLiteral("Conjecture engine"),
                            QStringLiteral("Not enough memory to start a conjecture search on this table."));
        setIdle();
        return;
    }
    if (!enough) {
        DialogSeam::warning(this, QStringLiteral("Conjecture engine"),
                            QStringLiteral("Not enough variables for conjectures. Be sure to select variables from the White Board."));
        setIdle();
        return;
    }
    QVector<int> codes = settings->getPatterns();
    // Codes that do not match the header one to one cannot be paired with its columns, so each
    // column falls back to 0, both signs.
    if (codes.size() != header.size()) {
        std::fprintf(stderr, "%d %d\n", int(codes.size()), int(header.size()));
        for (const QString &name : qAsConst(header))
            std::fprintf(stderr, "%s\n", name.toLocal8Bit().constData());
        std::fprintf(stderr, "ERROR in ConjectureSettings::getPatterns() call from ConjectureWidget::slot_run()\n");
        codes = QVector<int>(header.size(), 0);
    }
    const int both = int(codes.count(0));
    // Each 0 doubles the jobs, so 16 make 65536 and 17 would make 131072. The test comes before
    // buildJobs(), which would have to hold them all. For the message, 2 to the 62nd is the
    // largest power of two a qint64 can hold, so from 63 on it is written as a power.
    if (both > 16) {
        const QString count = both < 63 ? QString::number(qint64(1) << both) : QStringLiteral("2^") + QString::number(both);
        DialogSeam::warning(this, QStringLiteral("Conjecture engine"),
                            QStringLiteral("Too many sign patterns: %1 variables at \"Both\" make %2 jobs, more than %3. "
                                           "Set some variables to \"Lower\" or \"Upper\" in the settings.")
                                .arg(both).arg(count).arg(MAX_JOBS));
        points.reset();
        setIdle();
        return;
    }
    jobs = buildJobs(codes);
    // More threads than jobs would stand idle: 4 jobs with 16 threads allowed want 4.
    const int wanted = qMax(1, qMin(threads, jobs.size()));
    const qint64 rowCount = analyst->nbRows() - leftOut;
    const qint64 room = MemoryBudget::available();
    qint64 perThread = 0;
    const int count = affordableThreads(wanted, room, rowCount, header.size(), squaresBox->isChecked(),
                                        productsBox->isChecked(), combineBox->isChecked(), &perThread);
    const qint64 shared = ConjecturePoints::peakBytes(rowCount, header.size());
    if (count < 1) {
        points.reset();
        DialogSeam::warning(this, QStringLiteral("Conjecture engine"), refusal(rowCount, shared, perThread, room));
        setIdle();
        return;
    }
    tell(plan(jobs.size(), both, header.size(), count, wanted, timeLimit, shared, perThread, room));
    timerId = startTimer(100, Qt::CoarseTimer);
    for (int i = 0; i < count; ++i) {
        auto *engine = new ConjectureEngine(i);
        engines.append(engine);
        // busy runs parallel to engines: the same index is the same engine.
        busy.append(false);
        // Queued, so the slots run in the GUI thread and in the order an engine emitted: the
        // conjectures it sent before its completion signal are taken in before that completion is
        // handled.
        connect(engine, &ConjectureEngine::signal_conjecture, this, &ConjectureWidget::slot_console, Qt::QueuedConnection);
        connect(engine, &ConjectureEngine::signal_complete, this, &ConjectureWidget::slot_job_complete, Qt::QueuedConnection);
        connect(engine, &ConjectureEngine::signal_new_conjecture, this, &ConjectureWidget::slot_add_conjecture, Qt::QueuedConnection);
        connect(engine, &ConjectureEngine::signal_not_enough_points, this, &ConjectureWidget::slot_not_enough_points,
                Qt::QueuedConnection);
        connect(this, &ConjectureWidget::signal_timer, engine, &ConjectureEngine::slot_timer);
    }
    nextJob = 0;
    // Has to be false before the first handOut(), which gives out nothing while it is set.
    cancelled = false;
    // Stops at the first engine that gets no job. Engines left free are offered one again whenever
    // a running one completes.
    for (int i = 0; i < engines.size(); ++i)
        if (!handOut(i))
            break;
    // With no engine running no completion signal will come, so the search has to be ended from
    // here.
    if (!busy.contains(true))
        endUnstarted();
}

bool ConjectureWidget::handOut(int i)
{
    if (cancelled || nextJob >= jobs.size())
        return false;
    ConjectureEngine *engine = engines.at(i);
    // The completion signal can be handled while the thread is still on its way out of run(), and
    // neither the settings nor a restart may touch it before it has ended.
    engine->wait();
    engine->clear();
    engine->setSq(squaresBox->isChecked());
    engine->setProd(productsBox->isChecked());
    engine->setCombine(combineBox->isChecked());
    engine->setHeader(header);
    engine->setWeights(jobs.at(nextJob));
    // The engines hold the same points object through a shared pointer, so a job copies no rows.
    engine->setPoints(points);
    engine->setTimeLimit(timeLimit);
    // A job whose thread cannot be made waits for a running engine to end.
    // With none running it is tried a few times: a thread that has just
    // ended may still count against the process limit for a moment.
    bool started = ThreadStart::start(engine);
    // Blocks the window for at most 5 times 50 ms between tries.
    for (int t = 0; !started && t < 5 && !busy.contains(true); ++t) {
        QThread::msleep(50);
        started = ThreadStart::start(engine);
    }
    if (!started) {
        // Stays set even if a later completion gets the job started; warnOfThreads() throws it
        // away once all jobs were handed out.
        threadFailure = ThreadStart::failure();
        return false;
    }
    busy[i] = true;
    // Moves on only after a start, so a job whose thread could not be made is the next one
    // offered.
    ++nextJob;
    return true;
}

void ConjectureWidget::endUnstarted()
{
    {
        QMutexLocker lock(&mutex);
        collect();
    }
    // No engine has run, so there is no shortage of points to report, unlike at the end of
    // slot_job_complete().
    warnOfMemory();
    warnOfThreads();
}

void ConjectureWidget::slot_job_complete()
{
    QVN_ASSERT_GUI_THREAD();
    {
        QMutexLocker lock(&mutex);
        // A signal whose sender is no longer among the engines belongs to a search already
        // collected and is dropped.
        const int done = engines.indexOf(qobject_cast<ConjectureEngine *>(sender()));
        if (done < 0)
            return;
        busy[done] = false;
        // The first engine to run out of memory ends the search for all: cancel() stops the others
        // and makes handOut() refuse the jobs that are left.
        if (engines.at(done)->ranOutOfMemory() && !outOfMemory) {
            outOfMemory = true;
            cancel();
        }
        // The free engines are alike: what one cannot start, none can.
        for (int i = 0; i < engines.size(); ++i)
            if (!busy.at(i)) {
                // A job handed out keeps the search going, and its own completion leads back here.
                if (handOut(i))
                    return;
                break;
            }
        // Other engines still work; the last of them to complete does the collecting.
        if (busy.contains(true))
            return;
        collect();
    }
    // The box runs an event loop of its own: never with the mutex held.
    warnOfShortage();
    warnOfMemory();
    warnOfThreads();
}

void ConjectureWidget::collect()
{
    if (timerId)
        killTimer(timerId);
    timerId = 0;
    // Leaves engines empty, which the slot for signal_listed() needs to see before it enables
    // Search again.
    stopEngines();
    points.reset();
    if (listCleared) {
        // Conjectures taken in before the list was emptied are still staged and must not be
        // listed.
        forgetKept();
        setIdle();
        tell(QStringLiteral("Conjecture search stopped: its list was emptied (a Run or Clear database) while it ran, "
                            "so none of its relations is listed."));
        return;
    }
    // The positions count arrivals, which slot_add_conjecture() keeps alike in conjectures,
    // ranking and the staged rows.
    const QVector<int> order = ranking.order();
    // Shortages and memory say why in a box of their own.
    if (tableChanged)
        tell(QStringLiteral("Conjecture search stopped: the table changed while it ran. %1 as found on the table it "
                            "searched.")
                 .arg(order.size() == 1 ? QStringLiteral("The relation it had found is listed")
                                        : QStringLiteral("The %1 relations it had found are listed").arg(order.size())));
    else if (cancelled && shortPoints < 0 && !outOfMemory)
        tell(cancelledLine(nextJob, jobs.size(), order.size()));
    else if (!cancelled && nextJob < jobs.size())
        tell(endedLine(nextJob, jobs.size(), order.size()));
    else if (!cancelled)
        tell(finishedLine(jobs.size(), order.size()));
    // Rearranges only this widget's copy. The staged rows are still in arrival order, so
    // showStaged() gets the same order.
    conjectures = ConjectureRanking::arranged(conjectures, order);
    cancelButton->setEnabled(false);
    // Search comes back once the list window holds the whole list.
    display->showStaged(order);
    display->setFoundOn(searchedRows, searchedAt);
    // slot_table_changed() marked the list shown at that time. The one just listed needs a mark of
    // its own, made after setFoundOn() because the line quotes its rows and time.
    if (tableChanged)
        display->tableChanged();
}

void ConjectureWidget::forgetKept()
{
    // Emptied together, since a position in one has to mean the same conjecture in the others.
    conjectures.clear();
    index.clear();
    ranking.clear();
    display->dropStaged();
}

void ConjectureWidget::setIdle()
{
    searchButton->setEnabled(true);
    cancelButton->setEnabled(false);
}

void ConjectureWidget::tell(const QString &text)
{
    emit signal_console(text, false, 0, Qt::blue);
}

void ConjectureWidget::warnOfShortage()
{
    // Once the table has changed, advice about its rows would concern one that is no longer shown.
    if (shortPoints < 0 || tableChanged)
        return;
    QString text = QStringLiteral("Not enough data points to find conjectures: the table gives %1 distinct %2, and "
                                  "the search's %3 variables need at least %4.")
                       .arg(shortPoints)
                       .arg(shortPoints == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                       .arg(shortVariables)
                       .arg(2 * qMax(1, shortVariables));
    if (leftOut > 0)
        text += QStringLiteral(" %1 rows with a non-finite or undefined value were left out.").arg(leftOut);
    // Reset before the box opens, because its event loop can run other slots of this widget while
    // it is up.
    shortPoints = -1;
    DialogSeam::warning(this, QStringLiteral("Conjecture engine"), text);
}

void ConjectureWidget::warnOfMemory()
{
    if (!outOfMemory || tableChanged)
        return;
    outOfMemory = false;
    DialogSeam::warning(this, QStringLiteral("Conjecture engine"),
                        QStringLiteral("The conjecture search ran out of memory and stopped. ") + foundText());
}

// Jobs left when the last engine ended could not run; a Cancel or a
// shortage of memory says why in its own way.
void ConjectureWidget::warnOfThreads()
{
    // Taken out and emptied at once, so whichever return follows, an old reason cannot turn up
    // after a later search.
    const QString why = std::exchange(threadFailure, QString());
    if (why.isEmpty() || cancelled || tableChanged || nextJob >= jobs.size())
        return;
    // nextJob is also the number of jobs started: 3 of 8 started reads as "could not run 5 of its
    // 8 jobs".
    const QString text = nextJob == 0 ? QStringLiteral("The conjecture search could not run: %1.").arg(why)
                                      : QStringLiteral("The conjecture search could not run %1 of its %2 jobs: %3. ")
                                                .arg(jobs.size() - nextJob)
                                                .arg(jobs.size())
                                                .arg(why)
                                            + foundText();
    tell(text);
    DialogSeam::warning(this, QStringLiteral("Conjecture engine"), text);
}

QString ConjectureWidget::foundText() const
{
    // Counts the kept conjectures, so the callers use it after collect(), when they have been
    // handed to the list.
    const int found = conjectures.size();
    return found == 0   ? QStringLiteral("It had found no relation.")
           : found == 1 ? QStringLiteral("The relation it found is listed.")
                        : QStringLiteral("The %1 relations it found are listed.").arg(found);
}

void ConjectureWidget::slot_not_enough_points(int count, int variables)
{
    cancel();
    // The other engines may report too before they stop; the first report stands.
    if (shortPoints < 0) {
        shortPoints = count;
        shortVariables = variables;
    }
}

void ConjectureWidget::slot_table_changed()
{
    // The list shown, of this search's table or an earlier one, no longer
    // belongs to the table shown.
    display->tableChanged();
    // Without engines there is no search to stop, and a second change during the same search adds
    // nothing.
    if (engines.isEmpty() || tableChanged)
        return;
    tableChanged = true;
    cancel();
}

void ConjectureWidget::slot_list_cleared()
{
    if (engines.isEmpty())
        return;
    // From here on slot_add_conjecture() takes nothing in and collect() lists nothing.
    listCleared = true;
    // Also keeps the boxes about shortage, memory and threads from opening for a search whose list
    // is gone.
    tableChanged = true;
    cancel();
}

void ConjectureWidget::stopEngines()
{
    // All told first, so that they stop side by side rather than in turn.
    for (ConjectureEngine *engine : qAsConst(engines)) {
        // Cut in both directions before the wait, so that what an engine emits while stopping no
        // longer starts a slot here.
        disconnect(engine, nullptr, this, nullptr);
        disconnect(this, nullptr, engine, nullptr);
        engine->cancel();
    }
    for (ConjectureEngine *engine : qAsConst(engines)) {
        // A QThread must not be destroyed while it runs, so each is waited for first.
        engine->wait();
        delete engine;
    }
    engines.clear();
    busy.clear();
}

void ConjectureWidget::cancel()
{
    // Asks without waiting: the flag stops handOut(), the engines end in their own time, and the
    // last completion collects what was found.
    cancelled = true;
    for (ConjectureEngine *engine : qAsConst(engines))
        engine->cancel();
}

void ConjectureWidget::slot_add_conjecture(Conjecture conjecture)
{
    // A conjecture that the index turns down goes no further. After the list was cleared the index
    // is not even asked, since what arrives then will not be listed.
    if (listCleared || !index.insert(conjecture))
        return;
    conjectures.append(conjecture);
    ranking.add(conjecture);
    display->stage(conjecture);
}

void ConjectureWidget::slot_settings()
{
    // The button works as a switch: it opens the window if hidden and hides it if open.
    settings->setVisible(settings->isHidden());
}

void ConjectureWidget::slot_load_graph(int graph)
{
    // The number comes from a row of the list window, whose click() sends none once its list is of
    // an earlier table.
    analyst->load(graph);
}

void ConjectureWidget::slot_console(QString text)
{
    emit signal_console(text, false, 1, Qt::blue);
}

void ConjectureWidget::slot_conjecture()
{
    display->setVisible(display->isHidden());
}

QString ConjectureWidget::getConjectures() const
{
    return display->getConjectures();
}

QString ConjectureWidget::getEarlierTable() const
{
    return display->earlierTable();
}

void ConjectureWidget::timerEvent(QTimerEvent *)
{
    // The id is not tested, as the search timer is the one timer started here. The signal passes
    // each tick on to slot_timer() of the engines.
    emit signal_timer();
}
