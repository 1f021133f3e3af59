#include "analysis/dataloader.h"

#include "analysis/memorybudget.h"
#include "common/disposal.h"
#include "common/progressbar.h"
#include "common/threadstart.h"
#include "graph/graph.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Reads one whole line, whatever its length; a line longer than the limit
// comes back empty with tooLong set. False at the end of the file.
bool readWholeLine(QIODevice &f, QByteArray &line, bool &tooLong)
{
    char buf[DataLoader::MAX_LINE + 2];
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
        const qint64 n = f.readLine(buf, sizeof buf);
        if (n <= 0)
            return any;
        any = true;
        if (!tooLong) {
            if (line.size() + n > DataLoader::MAX_LINE + 2) {
                tooLong = true;
                line.clear();
            } else {
                line.append(buf, int(n));
            }
        }
        if (buf[n - 1] == '\n')
            return true;
    }
}

// A copy with a block of its own: vectors handed across threads never share
// their block, so no thread appends in place to a block another still reads.
QVector<QString> fresh(const QVector<QString> &v)
{
    return QVector<QString>(v.constBegin(), v.constEnd());
}

bool isBlank(const QByteArray &line)
{
    return line.isEmpty() || line == "\n" || line == "\r\n" || line == "\r";
}
} // namespace

DataLoader::DataLoader(Problem *p, Graph *g, ProgressBar *bar) : QThread(nullptr), problem(p), graph(g), progress(bar)
{
    if (progress) {
        connect(this, &DataLoader::signal_progress, progress, &ProgressBar::slot_progress);
        connect(this, &DataLoader::signal_load_complete, progress, &QWidget::hide);
        connect(this, &DataLoader::signal_load_failed, progress, &QWidget::hide);
    }
}

// A running load is cancelled and waited for: it must not outlive the object.
DataLoader::~DataLoader()
{
    cancel.store(true);
    join();
}

bool DataLoader::join(unsigned long ms)
{
    if (!wait(ms))
        return false;
    (void)ended.load(std::memory_order_acquire);
    return true;
}

bool DataLoader::readGraph(Graph *g, const QString &text, bool g6)
{
    return g6 ? g->loadg6(text, false) : g->loadqvn(text, false);
}

DataLoader::Line DataLoader::readLine(QIODevice &in, Graph *g, bool g6)
{
    QByteArray line;
    bool tooLong = false;
    if (!readWholeLine(in, line, tooLong))
        return Line::End;
    const bool read = !tooLong && !isBlank(line) && readGraph(g, QString::fromLatin1(line), g6);
    return read ? Line::Read : Line::Skipped;
}

// A name that cannot be opened leaves the loader as it was, so a wrong
// choice in the dialog costs nothing.
bool DataLoader::setFilename(QString name)
{
    if (isRunning() || name.isEmpty())
        return false;
    QFile probe(name);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    probe.close();
    fileName = name;
    file.close();
    file.setFileName(name);
    return file.open(QIODevice::ReadOnly);
}

void DataLoader::setDataType(QString type)
{
    std::lock_guard<std::mutex> locker(listMutex);
    dataType = type;
}

QString DataLoader::getDataType() const
{
    std::lock_guard<std::mutex> locker(listMutex);
    return dataType;
}

bool DataLoader::startLoad()
{
    if (isRunning() || !file.isOpen())
        return false;
    problemText = problem ? problem->saveString() : QString();
    cancel.store(false);
    skipped.store(0);
    if (progress)
        progress->show();
    if (ThreadStart::start(this))
        return true;
    if (progress)
        progress->hide();
    return false;
}

// A load's batch stays: its completion may still be on its way to the stacks.
void DataLoader::clear()
{
    std::lock_guard<std::mutex> locker(listMutex);
    list.clear();
    waiting.clear();
    ++waitingRound;
}

void DataLoader::addGraph(QString g)
{
    std::lock_guard<std::mutex> locker(listMutex);
    list.append(g);
    waiting.append(g);
    ++waitingRound;
}

void DataLoader::addGraphs(QVector<QString> graphs)
{
    {
        std::lock_guard<std::mutex> locker(listMutex);
        for (const QString &g : graphs) {
            list.append(g);
            waiting.append(g);
        }
        ++waitingRound;
    }
    emit signal_progress(0, 0, 100);
}

// A list that holds the very strings `graphs` starts with (the same shared
// strings, not equal texts) only takes the rest: stacks hand back what they
// were handed, one after the other. Otherwise (an empty list too) the list
// is replaced, by the block given when nobody else holds it, else by a copy;
// the list it replaces is freed elsewhere.
void DataLoader::setGraphs(QVector<QString> graphs)
{
    static_assert(sizeof(QString) == sizeof(void *), "a string is its shared data's pointer");
    {
        std::lock_guard<std::mutex> locker(listMutex);
        if (!list.isEmpty() && list.size() <= graphs.size()
            && std::memcmp(list.constData(), graphs.constData(), size_t(list.size()) * sizeof(QString)) == 0) {
            for (int i = list.size(); i < graphs.size(); ++i)
                list.append(graphs.at(i));
            return;
        }
    }
    QVector<QString> other = graphs.isDetached() ? std::move(graphs) : fresh(graphs);
    {
        std::lock_guard<std::mutex> locker(listMutex);
        list.swap(other);
    }
    disposeElsewhere(std::move(other));
}

QVector<QString> DataLoader::getGraphs() const
{
    std::lock_guard<std::mutex> locker(listMutex);
    return fresh(list);
}

// The batch is only ever replaced or emptied, never changed in place, so it
// is shared: a load of millions of graphs is handed over without a copy.
QVector<QString> DataLoader::getBatch(QString *lastRead) const
{
    std::lock_guard<std::mutex> locker(listMutex);
    if (lastRead)
        *lastRead = batchLastRead;
    return batch;
}

QVector<QString> DataLoader::getWaiting(quint64 *round) const
{
    std::lock_guard<std::mutex> locker(listMutex);
    if (round)
        *round = waitingRound;
    return fresh(waiting);
}

int DataLoader::waitingCount(quint64 *round) const
{
    std::lock_guard<std::mutex> locker(listMutex);
    if (round)
        *round = waitingRound;
    return waiting.size();
}

int DataLoader::size() const
{
    std::lock_guard<std::mutex> locker(listMutex);
    return list.size();
}

void DataLoader::drop(const QVector<QString> &graphs)
{
    {
        std::lock_guard<std::mutex> locker(listMutex);
        if (!graphs.isEmpty() && holds(batch, 0, graphs) && batch.size() == graphs.size()) {
            batch.clear();
            batchLastRead.clear();
        }
        if (!graphs.isEmpty() && holds(waiting, 0, graphs))
            waiting.remove(0, graphs.size());
    }
    emit signal_batch_dropped(graphs);
}

bool DataLoader::holds(const QVector<QString> &list, int at, const QVector<QString> &graphs)
{
    const int end = at + graphs.size();
    if (graphs.isEmpty() || at < 0 || end > list.size())
        return false;
    return list.at(at).constData() == graphs.first().constData()
        && list.at(end - 1).constData() == graphs.last().constData();
}

// A failed allocation ends the load here, so it never leaves the thread: what
// was read is dropped and the list stays as it was.
void DataLoader::run()
{
    if (!file.isOpen()) {
        ended.store(true, std::memory_order_release);
        return;
    }
    bool outOfMemory = false;
    QString failure;
    try {
        failure = load();
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    try {
        if (outOfMemory)
            failure = tr("Out of memory while loading %1. Nothing was loaded; the tables are as they were.")
                          .arg(QDir::toNativeSeparators(fileName));
        if (!failure.isEmpty())
            emit signal_load_failed(failure);
    } catch (const std::bad_alloc &) {
        std::fputs("Out of memory: a graph list load was dropped\n", stderr);
    }
    file.close();
    ended.store(true, std::memory_order_release);
}

// The load proper: empty when it delivered, else why it was refused.
QString DataLoader::load()
{
    // The private copies live in this thread only.
    auto own = std::make_unique<Graph>(QStringLiteral("loader"), false);
    std::unique_ptr<Problem> copy;
    if (!problemText.isEmpty()) {
        copy = std::make_unique<Problem>(own.get(), QStringLiteral("loader"), false);
        copy->openString(problemText);
    }
    QString lastRead;
    QString refusal;
    QVector<QString> kept = readAll(own.get(), copy.get(), lastRead, refusal);
    if (!refusal.isEmpty())
        return refusal;
    const int count = kept.size();
    {
        std::lock_guard<std::mutex> locker(listMutex);
        list = std::move(kept);
        batch = fresh(list);
        batchLastRead = lastRead;
    }
    emit signal_console(QString::number(count) + QStringLiteral(" graphs loaded."));
    if (skipped.load() > 0)
        emit signal_console(QString::number(skipped.load()) + QStringLiteral(" lines skipped"));
    emit signal_load_complete();
    return QString();
}

// Reading stops, and `refusal` says why, once the graphs kept would need more
// memory in the tables than was available when the load started.
QVector<QString> DataLoader::readAll(Graph *g, Problem *p, QString &lastRead, QString &refusal)
{
    const bool g6 = getDataType() == QLatin1String("g6");
    const bool filtering = filter.load();
    const qint64 total = qMax<qint64>(1, file.size());
    QVector<QString> kept;
    Eval e;
    QElapsedTimer clock;
    clock.start();
    int bad = 0;
    bool anyRead = false;
    const qint64 room = MemoryBudget::available();
    qint64 need = 0;
    QVector<qint64> costs(QVN_MAX_NODES + 1, -1);
    auto cost = [&costs, p](int order) {
        qint64 &c = costs[qBound(0, order, QVN_MAX_NODES)];
        if (c < 0)
            c = MemoryBudget::graphCost(order, p ? p->getReportNames(false).size() : 0,
                                        p ? p->getReportNames(true).size() : 0);
        return c;
    };
    emit signal_progress(0, 0, 1000);
    Line line = Line::End;
    for (int k = 0; !cancel.load() && (line = readLine(file, g, g6)) != Line::End; ++k) {
        MemoryBudget::checkpoint();
        if (k % 10000 == 0)
            std::fprintf(stderr, "%d\n", k);
        if (line == Line::Skipped) {
            skipped.store(++bad);
        } else {
            anyRead = true;
            bool pass = true;
            if (p) {
                p->compute(true);
                p->eval(&e);
                pass = !filtering || !e.violated();
            }
            if (pass) {
                kept.append(g->currentGraphData());
                need += cost(g->getNbNodes());
                if (room >= 0 && need > room) {
                    // The rest of the file is taken to keep graphs as its start did.
                    const qint64 whole = qMax(need, qint64(double(need) * total / qMax<qint64>(1, file.pos())));
                    refusal = tr("Not enough memory to load %1: its graphs would take about %2 MB in the "
                                 "Explorer, and %3 MB are available. Nothing was loaded; the tables are as they were.")
                                  .arg(QDir::toNativeSeparators(fileName))
                                  .arg((whole + 500000) / 1000000)
                                  .arg(room / 1000000);
                    break;
                }
            }
        }
        if (clock.elapsed() >= 50) {
            clock.restart();
            emit signal_progress(0, file.pos() * 1000 / total, 1000);
        }
        if (cancel.load())
            std::fputs("Cancelled\n", stderr);
    }
    emit signal_progress(0, 1000, 1000);
    if (!refusal.isEmpty())
        return {};
    // A skipped line leaves g alone, so g holds the last graph read.
    lastRead = anyRead ? g->currentGraphData() : QString();
    return kept;
}
