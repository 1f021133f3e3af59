#include "conjecturewidget.h"

#include "analyst.h"
#include "common/dialogseam.h"
#include "conjectureengine.h"
#include "conjecturesdisplay.h"
#include "conjecturesettings.h"
#include "graph/utils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QTimerEvent>

#include <cstdio>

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
    connect(display, &ConjecturesDisplay::signal_listed, this, [this] {
        if (engines.isEmpty())
            setIdle();
    });
    // Every rebuild and every clear of the table ends in buildTable().
    connect(analyst, &Analyst::signal_total_data, this, &ConjectureWidget::slot_table_changed);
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

bool ConjectureWidget::takeSnapshot()
{
    header = analyst->getHeader();
    rows.clear();
    rowGraphs.clear();
    leftOut = 0;
    if (header.size() < 2)
        return false;
    for (int r = 0; r < analyst->nbRows(); ++r) {
        const QVector<double> line = analyst->getLine(r);
        if (line.size() != header.size() || !ConjectureEngine::usable(line)) {
            ++leftOut;
            continue;
        }
        rows.append(line);
        rowGraphs.append(analyst->graphNo(r));
    }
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
    cancelButton->setEnabled(true);
    searchButton->setEnabled(false);
    forgetKept();
    tableChanged = false;
    shortPoints = -1;
    const int threads = threadsBox->value();
    if (!takeSnapshot()) {
        DialogSeam::warning(this, QStringLiteral("Conjecture engine"),
                            QStringLiteral("Not enough variables for conjectures. Be sure to select variables from the White Board."));
        setIdle();
        return;
    }
    QVector<int> codes = settings->getPatterns();
    if (codes.size() != header.size()) {
        std::fprintf(stderr, "%d %d\n", int(codes.size()), int(header.size()));
        for (const QString &name : qAsConst(header))
            std::fprintf(stderr, "%s\n", name.toLocal8Bit().constData());
        std::fprintf(stderr, "ERROR in ConjectureSettings::getPatterns() call from ConjectureWidget::slot_run()\n");
        codes = QVector<int>(header.size(), 0);
    }
    const int both = int(codes.count(0));
    if (both > 16) {
        const QString count = both < 63 ? QString::number(qint64(1) << both) : QStringLiteral("2^") + QString::number(both);
        DialogSeam::warning(this, QStringLiteral("Conjecture engine"),
                            QStringLiteral("Too many sign patterns: %1 variables at \"Both\" make %2 jobs, more than %3. "
                                           "Set some variables to \"Lower\" or \"Upper\" in the settings.")
                                .arg(both).arg(count).arg(MAX_JOBS));
        setIdle();
        return;
    }
    jobs = buildJobs(codes);
    const int count = qMax(1, qMin(threads, jobs.size()));
    timerId = startTimer(100, Qt::CoarseTimer);
    for (int i = 0; i < count; ++i) {
        auto *engine = new ConjectureEngine(i);
        engines.append(engine);
        busy.append(false);
        connect(engine, &ConjectureEngine::signal_conjecture, this, &ConjectureWidget::slot_console, Qt::QueuedConnection);
        connect(engine, &ConjectureEngine::signal_complete, this, &ConjectureWidget::slot_job_complete, Qt::QueuedConnection);
        connect(engine, &ConjectureEngine::signal_new_conjecture, this, &ConjectureWidget::slot_add_conjecture, Qt::QueuedConnection);
        connect(engine, &ConjectureEngine::signal_not_enough_points, this, &ConjectureWidget::slot_not_enough_points,
                Qt::QueuedConnection);
        connect(this, &ConjectureWidget::signal_timer, engine, &ConjectureEngine::slot_timer);
    }
    nextJob = 0;
    cancelled = false;
    for (int i = 0; i < engines.size(); ++i)
        handOut(i);
}

bool ConjectureWidget::handOut(int i)
{
    if (cancelled || nextJob >= jobs.size())
        return false;
    ConjectureEngine *engine = engines.at(i);
    engine->wait();
    engine->clear();
    engine->setSq(squaresBox->isChecked());
    engine->setProd(productsBox->isChecked());
    engine->setCombine(combineBox->isChecked());
    engine->setHeader(header);
    engine->setWeights(jobs.at(nextJob));
    engine->setRows(rows, rowGraphs);
    engine->setTimeLimit(timeLimit);
    busy[i] = true;
    engine->start();
    ++nextJob;
    return true;
}

void ConjectureWidget::slot_job_complete()
{
    QVN_ASSERT_GUI_THREAD();
    {
        QMutexLocker lock(&mutex);
        const int done = engines.indexOf(qobject_cast<ConjectureEngine *>(sender()));
        if (done < 0)
            return;
        busy[done] = false;
        for (int i = 0; i < engines.size(); ++i)
            if (!busy.at(i))
                if (handOut(i))
                    return;
        if (busy.contains(true))
            return;
        collect();
    }
    // The box runs an event loop of its own: never with the mutex held.
    warnOfShortage();
}

void ConjectureWidget::collect()
{
    if (timerId)
        killTimer(timerId);
    timerId = 0;
    stopEngines();
    if (tableChanged) {
        forgetKept();
        setIdle();
        return;
    }
    const QVector<int> order = ranking.order();
    conjectures = ConjectureRanking::arranged(conjectures, order);
    cancelButton->setEnabled(false);
    // Search comes back once the list window holds the whole list.
    display->showStaged(order);
}

void ConjectureWidget::forgetKept()
{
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
    shortPoints = -1;
    DialogSeam::warning(this, QStringLiteral("Conjecture engine"), text);
}

void ConjectureWidget::slot_not_enough_points(int points, int variables)
{
    cancel();
    if (shortPoints < 0) {
        shortPoints = points;
        shortVariables = variables;
    }
}

void ConjectureWidget::slot_table_changed()
{
    if (engines.isEmpty() || tableChanged)
        return;
    tableChanged = true;
    cancel();
    tell(QStringLiteral("Conjecture search stopped: the table changed while it ran, so none of its relations is listed."));
}

void ConjectureWidget::stopEngines()
{
    // All told first, so that they stop side by side rather than in turn.
    for (ConjectureEngine *engine : qAsConst(engines)) {
        disconnect(engine, nullptr, this, nullptr);
        disconnect(this, nullptr, engine, nullptr);
        engine->cancel();
    }
    for (ConjectureEngine *engine : qAsConst(engines)) {
        engine->wait();
        delete engine;
    }
    engines.clear();
    busy.clear();
}

void ConjectureWidget::cancel()
{
    cancelled = true;
    for (ConjectureEngine *engine : qAsConst(engines))
        engine->cancel();
}

void ConjectureWidget::slot_add_conjecture(Conjecture conjecture)
{
    if (tableChanged || !index.insert(conjecture))
        return;
    conjectures.append(conjecture);
    ranking.add(conjecture);
    display->stage(conjecture);
}

void ConjectureWidget::slot_settings()
{
    settings->setVisible(settings->isHidden());
}

void ConjectureWidget::slot_load_graph(int graph)
{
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

void ConjectureWidget::timerEvent(QTimerEvent *)
{
    emit signal_timer();
}
