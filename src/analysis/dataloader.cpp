#include "analysis/dataloader.h"

#include "analysis/memorybudget.h"
#include "common/cappedread.h"
#include "common/disposal.h"
#include "common/handoffscope.h"
#include "common/progressbar.h"
#include "common/textfile.h"
#include "common/threadstart.h"
#include "graph/graph.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>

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

qint64 pairsOf(qint64 order)
{
    return order * (order - 1) / 2;
}

// A graph6 line of a graph larger than the board takes: its order ("~" and
// three characters from 63 on, "~~" and six from 258048 on), then exactly
// the characters its pairs need, every one within '?'..'~'. A line of other
// characters or another length is no graph6, whatever its first character.
bool isLargeGraph6(const QString &line)
{
    for (const QChar c : line)
        if (c.unicode() < 63 || c.unicode() > 126)
            return false;
    int head = 1;
    qint64 order = line.isEmpty() ? -1 : line.at(0).unicode() - 63;
    if (order == 63) {
        head = line.size() > 1 && line.at(1) == QLatin1Char('~') ? 8 : 4;
        if (line.size() < head)
            return false;
        order = 0;
        for (int k = head == 8 ? 2 : 1; k < head; ++k)
            order = (order << 6) | (line.at(k).unicode() - 63);
    }
    // No line of a QString is long enough for an order beyond 2^20.
    return order > QVN_MAX_NODES && order < (1 << 20) && line.size() - head == (pairsOf(order) + 5) / 6;
}

// A graph string of a graph larger than the board takes: its order in
// decimal, a blank, then at most its pairs' bits, each "0" or "1" (fields
// after them are ignored, as the reader does).
bool isLargeGraphString(const QString &line)
{
    int digits = 0;
    while (digits < line.size() && line.at(digits) >= QLatin1Char('0') && line.at(digits) <= QLatin1Char('9'))
        ++digits;
    if (digits == 0 || digits >= line.size() || line.at(digits) != QLatin1Char(' '))
        return false;
    bool ok = false;
    const qint64 order = line.leftRef(digits).toLongLong(&ok);
    if (ok && order <= QVN_MAX_NODES)
        return false;
    int end = line.indexOf(QLatin1Char(' '), digits + 1);
    if (end < 0)
        end = line.size();
    for (int k = digits + 1; k < end; ++k)
        if (line.at(k) != QLatin1Char('0') && line.at(k) != QLatin1Char('1'))
            return false;
    // An order beyond 2^20 has more pairs than a line has characters.
    return !ok || order >= (1 << 20) || end - digits - 1 <= pairsOf(order);
}

// A line that holds a graph in the list's form, but one larger than the
// board takes.
bool namesTooManyVertices(QString line, bool g6)
{
    line = TextFile::withoutLineEnd(line);
    if (!g6)
        return isLargeGraphString(line);
    if (line.startsWith(QLatin1String(">>graph6<<")))
        line = line.mid(10);
    return isLargeGraph6(line);
}

// "3 lines skipped in list.g6: 2 hold a graph of more than 32 vertices (the
// first at line 4), ..."
QString skippedText(const QVector<int> &counts, const QVector<int> &firstLines, const QStringList &firstTexts,
                    bool g6, const QString &fileName)
{
    int total = 0;
    for (int n : counts)
        total += n;
    QStringList parts;
    const auto part = [&](DataLoader::Skip kind, const QString &what, bool withText) {
        const int k = int(kind);
        if (counts.at(k) == 0)
            return;
        QString text = QString::number(counts.at(k)) + QLatin1Char(' ') + what + QStringLiteral(" (")
                       + (counts.at(k) == 1 ? QStringLiteral("line ") : QStringLiteral("the first at line "))
                       + QString::number(firstLines.at(k));
        if (withText)
            text += QStringLiteral(": ") + TextFile::quoted(firstTexts.at(k));
        parts << text + QLatin1Char(')');
    };
    part(DataLoader::Skip::TooManyVertices,
         QStringLiteral("with a graph of more than %1 vertices").arg(QVN_MAX_NODES), false);
    part(DataLoader::Skip::NotAGraph, g6 ? QStringLiteral("not graph6") : QStringLiteral("not a graph string"), true);
    part(DataLoader::Skip::TooLong, QStringLiteral("longer than any graph of %1 vertices").arg(QVN_MAX_NODES), false);
    part(DataLoader::Skip::Blank, QStringLiteral("blank"), false);
    return QString::number(total) + (total == 1 ? QStringLiteral(" line skipped in ") : QStringLiteral(" lines skipped in "))
           + QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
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

DataLoader::Line DataLoader::readLine(QIODevice &in, Graph *g, bool g6, SkippedLine *skip)
{
    QByteArray line;
    bool tooLong = false;
    if (!readWholeLine(in, line, tooLong))
        return Line::End;
    const QString text = QString::fromLatin1(line);
    if (!tooLong && !isBlank(line) && readGraph(g, text, g6))
        return Line::Read;
    if (skip) {
        skip->text = TextFile::withoutLineEnd(text);
        skip->kind = tooLong                            ? Skip::TooLong
                     : isBlank(line)                    ? Skip::Blank
                     : namesTooManyVertices(text, g6) ? Skip::TooManyVertices
                                                        : Skip::NotAGraph;
    }
    return Line::Skipped;
}

// A name that cannot be opened leaves the loader as it was, so a wrong
// choice in the dialog costs nothing.
bool DataLoader::setFilename(QString name, QString *why)
{
    if (why)
        why->clear();
    if (isRunning() || name.isEmpty())
        return false;
    QFile opened;
    if (CappedRead::open(name, opened, why) != CappedRead::Read)
        return false;
    fileName = name;
    file.close();
    file.setFileName(name);
    // The same regular file, opened again by name for the load.
    return CappedRead::open(name, file, why) == CappedRead::Read;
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
    waitingKept = 0;
    ++waitingRound;
}

void DataLoader::addGraph(QString g)
{
    put(std::move(g), false);
}

void DataLoader::addStartGraph(QString g)
{
    put(std::move(g), true);
}

// A graph found after start graphs handed back: none of the last ones is
// counted as such any more, rather than a graph found counted among them.
void DataLoader::put(QString g, bool start)
{
    std::lock_guard<std::mutex> locker(listMutex);
    list.append(g);
    waiting.append(g);
    waitingKept = start ? waitingKept + 1 : 0;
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
        waitingKept = 0;
        ++waitingRound;
    }
    progressAt(0, 100);
}

// A list that holds the very strings `graphs` starts with (the same shared
// strings, not equal texts) only takes the rest: stacks hand back what they
// were handed, one after the other. Otherwise (an empty list too) the list
// is replaced, by the block given when nobody else holds it, else by a copy;
// the list it replaces is freed elsewhere.
void DataLoader::setGraphs(QVector<QString> graphs)
{
    static_assert(sizeof(QString) == sizeof(void *), "a string is its shared data's pointer");
    // What a search put in and no stack has taken yet (Auto add unticked)
    // stays in the list the next Run starts from, which hands it back: a
    // stack setting the list never leaves it out, to be cleared unseen.
    const QVector<QString> untaken = getWaiting();
    if (!untaken.isEmpty()) {
        const QSet<QString> listed(graphs.cbegin(), graphs.cend());
        for (const QString &g : untaken)
            if (!listed.contains(g))
                graphs.append(g);
    }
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

QVector<QString> DataLoader::getWaiting(quint64 *round, int *kept) const
{
    std::lock_guard<std::mutex> locker(listMutex);
    if (round)
        *round = waitingRound;
    if (kept)
        *kept = waitingKept;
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
        if (!graphs.isEmpty() && holds(waiting, 0, graphs)) {
            waiting.remove(0, graphs.size());
            waitingKept = qMin(waitingKept, waiting.size());
        }
    }
    emit signal_batch_dropped(graphs);
}

// Queued to the window's thread from the loader's, like its other signals.
void DataLoader::progressAt(qint64 value, qint64 maximum)
{
    const HandOffScope handOff;
    emit signal_progress(0, value, maximum);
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
        if (!failure.isEmpty()) {
            // Queued to the window's thread: sent from inside the scope, in a copy of its own.
            const HandOffScope handOff;
            emit signal_load_failed(HandOffScope::detached(failure));
        }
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
    const QString skipNote = skipText;
    const int count = kept.size();
    const bool cutShort = cancel.load() && !file.atEnd();
    {
        std::lock_guard<std::mutex> locker(listMutex);
        list = std::move(kept);
        batch = fresh(list);
        batchLastRead = lastRead;
    }
    {
        // Queued to the window's thread: the strings are made and dropped in the scope.
        const HandOffScope handOff;
        emit signal_console(QString::number(count) + QStringLiteral(" graphs loaded.")
                            + (cutShort ? QStringLiteral(" The load was cancelled: the rest of the file was not read.")
                                        : QString()));
        if (!skipNote.isEmpty())
            emit signal_console(HandOffScope::detached(skipNote));
    }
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
    progressAt(0, 1000);
    skipText.clear();
    // Said instead of the lines' faults when no line reads: not text at all.
    const QString notText = TextFile::notText(file.peek(MAX_LINE));
    // Another system's editor may lead the list with a byte order mark.
    if (file.peek(3) == TextFile::mark)
        file.read(3);
    const int kinds = int(Skip::NotAGraph) + 1;
    QVector<int> skipCounts(kinds, 0);
    QVector<int> firstSkips(kinds, 0);
    QStringList firstTexts;
    for (int i = 0; i < kinds; ++i)
        firstTexts << QString();
    SkippedLine skip;
    Line line = Line::End;
    for (int k = 0; !cancel.load() && (line = readLine(file, g, g6, &skip)) != Line::End; ++k) {
        MemoryBudget::checkpoint();
        if (k % 10000 == 0)
            std::fprintf(stderr, "%d\n", k);
        if (line == Line::Skipped) {
            skipped.store(++bad);
            const int kind = int(skip.kind);
            if (skipCounts[kind]++ == 0) {
                firstSkips[kind] = k + 1;
                firstTexts[kind] = skip.text;
            }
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
            progressAt(file.pos() * 1000 / total, 1000);
        }
        if (cancel.load())
            std::fputs("Cancelled\n", stderr);
    }
    progressAt(1000, 1000);
    if (bad > 0)
        skipText = skippedText(skipCounts, firstSkips, firstTexts, g6, fileName);
    // A list of which not one line reads is refused: the tables keep what they hold.
    if (refusal.isEmpty() && !anyRead && !cancel.load()) {
        const QString name = QDir::toNativeSeparators(fileName);
        QString why = bad == 0 ? QStringLiteral("it is empty") : !notText.isEmpty() ? notText : skipText;
        refusal = bad == 0 || !notText.isEmpty()
                      ? tr("No graph was loaded from %1: %2. The tables are as they were.").arg(name, why)
                      : tr("No graph was loaded: %1. The tables are as they were.").arg(why);
    }
    if (!refusal.isEmpty())
        return {};
    // A skipped line leaves g alone, so g holds the last graph read.
    lastRead = anyRead ? g->currentGraphData() : QString();
    return kept;
}
