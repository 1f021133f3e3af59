/*
 * Builds analyst stacks for tests, feeds them graphs and waits, within time limits, for them to
 * settle, so that whole tables can be compared as text. Graphs come in directly, through add() and
 * search(), or from a file read on the loader's thread, whose queued signals are delivered after
 * that thread is joined. A stack may then still be rebuilding on worker threads, so finishBuilds()
 * should succeed before its table is read.
 */
#include "analysiskit.h"
#include "filekit.h"
#include "hanglimit.h"
#include "stderrcapture.h"

#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "problem/problem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QThread>

// The caller owns the result; Stack and Session keep it in a unique_ptr.
Problem *AnalysisKit::reportProblem(Graph *graph, const QStringList &keywords, bool connected)
{
    auto *p = new Problem(graph, QStringLiteral("board"), false);
    // Invariants go to the front of the list: add them last first.
    for (int i = keywords.size() - 1; i >= 0; --i) {
        QString k = keywords.at(i);
        const bool perVertex = k.endsWith(QLatin1Char('*'));
        if (perVertex)
            k.chop(1);
        Calculus *c = BuildCalculus::makeCalculus(k, false);
        c->setInReport(true);
        c->setNodInReport(perVertex);
        p->addInvariantItem(c);
    }
    if (connected)
        p->addConstraintItem(BuildCalculus::makeCalculus(QStringLiteral("CONNECTED"), false));
    return p;
}

bool AnalysisKit::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray AnalysisKit::readFile(const QString &path)
{
    return FileKit::read(path);
}

AnalysisKit::LoadGate::LoadGate(DataLoader &loader, bool underWay)
{
    DataLoader *l = &loader;
    const std::shared_ptr<State> s = state;
    // The direct connection runs the lambda on the thread that emits the progress, so blocking
    // there holds the load itself.
    QObject::connect(
        l, &DataLoader::signal_progress, l,
        [l, s, underWay](int, qint64 value, qint64 maximum) {
            // The exchange comes last, so a report passed over does not use up the single hold.
            // With underWay, reports of 0, 3 and 10 out of 10 hold at 3.
            if (value >= maximum || (underWay && value <= 0) || s->taken.exchange(true))
                return;
            s->arrived.release();
            // Frees the loader's thread even if the test never cancels the load.
            QDeadlineTimer hang(HangLimit::ms);
            while (!l->cancelRequested() && !hang.hasExpired())
                QThread::msleep(1);
        },
        Qt::DirectConnection);
}

bool AnalysisKit::LoadGate::reached()
{
    // The permit is released once per gate: a second call after a success waits out the limit and
    // returns false.
    return state->arrived.tryAcquire(1, HangLimit::ms);
}

bool AnalysisKit::finishBuilds(const QVector<AnalystWidget *> &stacks)
{
    QElapsedTimer clock;
    clock.start();
    auto building = [&stacks] {
        for (const AnalystWidget *s : stacks)
            if (s->isBuilding())
                return true;
        return false;
    };
    while (building() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked afresh, so builds that ended during the last pass count as done even when the time is
    // up.
    return !building();
}

QStringList AnalysisKit::tableText(const Analyst *table)
{
    QStringList out(table->getHeader().join(QLatin1Char(',')));
    for (int r = 0; r < table->nbRows(); ++r) {
        // 17 significant digits tell any two different doubles apart; graph 3 with values 1 and
        // 2.5 gives "3:1,2.5".
        QStringList values;
        for (double v : table->getLine(r))
            values << QString::number(v, 'g', 17);
        out << QString::number(table->graphNo(r)) + QLatin1Char(':') + values.join(QLatin1Char(','));
    }
    const QTableWidget *stats = table->statisticsTable();
    for (int r = 0; r < stats->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item becomes an empty string, which keeps the columns aligned.
        for (int c = 0; c < stats->columnCount(); ++c)
            cells << (stats->item(r, c) ? stats->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char(','));
    }
    return out;
}

// The widget takes pointers to the other members, so it is declared last: built after them and
// destroyed before them.
AnalysisKit::Stack::Stack(const QStringList &reports, bool vertex)
    : problem(reportProblem(&board, reports, true)), loader(problem.get(), &board, nullptr),
      widget(problem.get(), &board, new Analyst(nullptr), &loader, &filter, &settings, vertex)
{
}

bool AnalysisKit::finishLoad(DataLoader &loader)
{
    if (!loader.join(60000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

void AnalysisKit::Stack::add(const QStringList &graphs)
{
    for (const QString &g : graphs)
        widget.addGraph(g);
    // On failure QVERIFY returns from add() only; the calling test runs on.
    QVERIFY(settle());
}

AnalysisKit::Session::Session(const QStringList &reports)
    : problem(reportProblem(&board, reports, true)), loader(problem.get(), &board, &window),
      graphs(problem.get(), &board, new Analyst(nullptr), &loader, &graphFilter, nullptr, false),
      vertices(problem.get(), &board, new Analyst(nullptr), &loader, &vertexFilter, nullptr, true)
{
    window.set_nb_bars(1);
    window.setName(QStringLiteral("Loading graphs..."));
    progress = std::make_unique<TableProgress>(&window, &loader, QVector<AnalystWidget *>({&graphs, &vertices}));
    QObject::connect(&window, &ProgressBar::signal_cancel, &loader, &DataLoader::slot_cancel);
    loader.setDataType(QStringLiteral("qvn"));
}

AnalysisKit::Session::~Session() = default;

void AnalysisKit::Session::search(const QStringList &found)
{
    loader.clear();
    for (const QString &g : found)
        loader.addGraph(g);
    graphs.slot_data_loaded();
    vertices.slot_data_loaded();
}

bool AnalysisKit::Session::load(const QString &path)
{
    bool done = false;
    captureStderr([&] { done = loader.setFilename(path) && loader.startLoad() && loader.join(60000); });
    // Delivers just the queued slot calls of these four objects, also after a failed load; a full
    // processEvents() could let a rebuild finish here.
    for (QObject *o : {static_cast<QObject *>(&graphs), static_cast<QObject *>(&vertices),
                       static_cast<QObject *>(progress.get()), static_cast<QObject *>(&window)})
        QCoreApplication::sendPostedEvents(o, QEvent::MetaCall);
    return done;
}

QStringList AnalysisKit::Session::state() const
{
    QStringList s;
    for (const AnalystWidget *w : {&graphs, &vertices})
        s << w->getGraphs().join(QLatin1Char('|')) << tableText(w->getAnalyst());
    s << QStringList(loader.getGraphs().toList()).join(QLatin1Char('|'));
    return s;
}
