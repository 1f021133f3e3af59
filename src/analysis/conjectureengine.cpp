#include "conjectureengine.h"

#include "conjectureexact.h"
#include "conjectureformula.h"
#include "graph/eig.h"
#include "graph/utils.h"
#include "memorybudget.h"

#include <QTime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

namespace {
// Points read between two looks at the cancel flag.
constexpr int SLICE = 4096;
} // namespace

ConjectureEngine::ConjectureEngine(int id)
    : id(id)
{
    qRegisterMetaType<Conjecture>("Conjecture");
}

ConjectureEngine::~ConjectureEngine()
{
    cancel();
    wait();
}

void ConjectureEngine::setSq(bool on)
{
    if (editable)
        sq = on;
}

void ConjectureEngine::setProd(bool on)
{
    if (editable)
        prod = on;
}

void ConjectureEngine::setCombine(bool on)
{
    if (editable)
        combine = on;
}

void ConjectureEngine::setHeader(QStringList names)
{
    if (!editable)
        return;
    header = names;
    source.reset();
}

ConjecturePoints &ConjectureEngine::points()
{
    if (!source)
        source = std::make_shared<ConjecturePoints>(header.size());
    return *source;
}

void ConjectureEngine::addPoint(QVector<double> values, int graph)
{
    if (editable)
        points().add(values, graph);
}

void ConjectureEngine::setRows(QVector<QVector<double> > rows, QVector<int> graphs)
{
    if (editable)
        points().offer(rows, graphs);
}

void ConjectureEngine::setPoints(std::shared_ptr<ConjecturePoints> shared)
{
    if (editable && shared && shared->columns() == header.size())
        source = shared;
}

void ConjectureEngine::clear()
{
    source.reset();
    header.clear();
    editable = true;
    // Every job is handed out from here: a cancel from idle time ends here,
    // one that comes later, even before the thread runs, stops the job.
    cancelled.store(false);
}

int ConjectureEngine::variableCount(int columns, bool sq, bool prod, bool combine)
{
    const int d0 = qMax(0, columns);
    const int withSquares = sq ? 2 * d0 : d0;
    const int D = combine ? withSquares : d0;
    return withSquares + (prod ? D * (D - 1) / 2 : 0);
}

qint64 ConjectureEngine::peakBytes(qint64 rows, int columns, bool sq, bool prod, bool combine)
{
    // Three permutations, a violated flag and a stamp per point (a graph slot
    // at most each), the touched graphs of one evaluation; the values of one
    // point and of a support.
    const qint64 records = 3 * 4 + 1 + 8 + 4;
    const qint64 d = variableCount(columns, sq, prod, combine);
    return qMax<qint64>(0, rows) * records + 8 * (d + 1) * d;
}

qint64 ConjectureEngine::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int ConjectureEngine::msSinceStart() const
{
    // Whole milliseconds of the true interval: subtracting two readings
    // already cut to milliseconds reaches the limit up to 1 ms early.
    return int((nowNs() - startTime.load()) / 1000000);
}

void ConjectureEngine::slot_timer()
{
    if (!running.load() || !searching.load())
        return;
    elapsed.store(msSinceStart());
    if (elapsed.load() >= timeLimit.load())
        cancel();
}

bool ConjectureEngine::stopRequested()
{
    if (cancelled.load())
        return true;
    if (searching.load() && msSinceStart() >= timeLimit.load())
        cancel();
    return cancelled.load();
}

bool ConjectureEngine::nextSlice()
{
    if (cancelled.load(std::memory_order_relaxed))
        return false;
    slices.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void ConjectureEngine::run()
{
    storedCoefs.clear();
    searching.store(false);
    startTime.store(nowNs());
    slices.store(0);
    running.store(true);
    qvn_srand(quint64(QTime::currentTime().msec()));
    elapsed.store(0);
    editable = false;
    evaluations.store(0, std::memory_order_relaxed);
    outOfMemory.store(false);

    // A cancel while the points are prepared ends the job without a search
    // and without a complaint about the points.
    try {
        if (!source || source->complete([this] { return !nextSlice(); })) {
            addDerivedVariables();
            d = header.size();
            pointCount = source ? source->size() : 0;
            if (d < 1 || pointCount < 2 * d) {
                emit signal_conjecture(QStringLiteral("Not enough data points to find conjectures. ")
                                       + QString::number(d) + QLatin1Char(' ') + QString::number(pointCount));
                emit signal_not_enough_points(pointCount, d);
                cancel();
            } else if (prepareSearch()) {
                // The time limit is the search's: it starts now.
                startTime.store(nowNs());
                elapsed.store(0);
                searching.store(true);
                search();
            }
        }
    } catch (const std::bad_alloc &) {
        // What the run holds goes first: the signals below need a little.
        releaseRunMemory();
        outOfMemory.store(true);
        cancel();
    }
    releaseRunMemory();
    clear();
    searching.store(false);
    running.store(false);
    emit signal_complete();
}

void ConjectureEngine::addDerivedVariables()
{
    const int d0 = header.size();
    // A caller that left the weights short gets +1 for the missing ones.
    weights.resize(d0);
    for (int k = 0; k < d0; ++k)
        if (!std::isfinite(weights.at(k)) || weights.at(k) == 0.0)
            weights[k] = 1.0;
    // The search reads each column divided by its scale, so that its
    // tolerances follow the scale; a derived value's is that of its factors.
    scaledWeights.resize(d0);
    for (int k = 0; k < d0; ++k)
        scaledWeights[k] = weights.at(k) / (source && k < source->columns() ? source->scale(k) : 1.0);
    const auto append = [this](const QString &name, int i, int k) {
        header.append(name);
        weights.append(weights.at(i) * weights.at(k));
        scaledWeights.append(scaledWeights.at(i) * scaledWeights.at(k));
    };
    if (sq)
        for (int k = 0; k < d0; ++k)
            append(header.at(k) + QStringLiteral("^2"), k, k);
    const int D = combine ? header.size() : d0;
    if (prod)
        for (int k = 1; k < D; ++k)
            for (int i = 0; i < k; ++i)
                append(QLatin1Char('[') + header.at(i) + QLatin1Char('*') + header.at(k) + QLatin1Char(']'), i, k);
}

template <typename T, typename Value>
bool ConjectureEngine::fillInSlices(std::vector<T> &list, size_t n, Value valueAt)
{
    std::vector<T>().swap(list);
    list.reserve(n);
    for (size_t i = 0; i < n;) {
        if (!nextSlice())
            return false;
        for (const size_t end = std::min(n, i + (size_t(1) << 18)); i < end; ++i)
            list.push_back(valueAt(i));
    }
    return true;
}

bool ConjectureEngine::prepareSearch()
{
    values.reset(source->values(), source->columns(), sq, prod, combine, scaledWeights);
    rowRoom.assign(size_t(d), 0.0);
    // Each list is fresh memory, slow to come on a loaded machine with every
    // engine asking at once: it is filled a slice at a time.
    const int n = pointCount;
    for (Record *r : {&best, &current, &local}) {
        if (!fillInSlices(r->perm, size_t(n), [](size_t i) { return int(i); }))
            return false;
        r->violations = n;
        r->touching = 0;
        r->sumErr = 0.0;
    }
    if (!fillInSlices(violated, size_t(n), [](size_t) { return char(0); }))
        return false;
    touchedGraphs.clear();
    if (!fillInSlices(slotStamp, size_t(source->slotCount()), [](size_t) { return qint64(-1); }))
        return false;
    mean.assign(size_t(d), 0.0);
    m = QVector<QVector<double> >(d, QVector<double>(d, 0.0));
    normal.assign(size_t(d), 0.0);
    signedNormal.assign(size_t(d), 0.0);
    supportRows.assign(size_t(d) * size_t(d), 0.0);
    return !stopRequested();
}

void ConjectureEngine::releaseRunMemory()
{
    // An idle engine holds nothing per point.
    values.release();
    best = Record();
    current = Record();
    local = Record();
    std::vector<char>().swap(violated);
    std::vector<qint64>().swap(slotStamp);
    touchedGraphs = QVector<int>();
    storedCoefs = QVector<QVector<double> >();
    scaledWeights = QVector<double>();
    exact.reset();
    pointCount = 0;
}

void ConjectureEngine::search()
{
    const int n = pointCount;
    while (!cancelled.load()) {
        localSearch();
        if (cancelled.load())
            break;
        current = best;
        for (int t = 0; t < 1000; ++t) {
            const int i = d + qvn_qrand() % (n - d);
            const int j = qvn_qrand() % d;
            swapPositions(i, j);
        }
        // The local record takes the perturbed support with the best figures,
        // so the next local search accepts only what beats the best.
        local = current;
    }
}

void ConjectureEngine::localSearch()
{
    const int n = pointCount;
    bool improved = true;
    while (improved && !cancelled.load()) {
        improved = eval();
        // A stopped run needs no copy of millions of positions.
        if (stopRequested())
            return;
        current = local;
        for (int tries = 0; tries < 5 && current.violations > 0; ++tries) {
            for (int i = 0; i < d; ++i)
                swapPositions(i, qvn_qrand() % d);
            int k = 0;
            for (int j = d; j < n; ++j)
                if (violated[size_t(current.perm[size_t(j)])])
                    swapPositions(j, k++);
            if (eval())
                improved = true;
            if (stopRequested())
                return;
        }
        for (int l = 0; l < d; ++l) {
            for (int k = d; k < n; ++k) {
                current = local;
                swapPositions(l, k);
                if (eval())
                    improved = true;
                if (stopRequested())
                    return;
            }
        }
    }
}

bool ConjectureEngine::eval()
{
    evaluations.store(evaluations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // A step cut short by a cancel counts for nothing: the run ends.
    if (!compute_m() || !computeNormal() || !update_stats()) {
        if (!cancelled.load())
            current = local;
        return false;
    }
    if (current.violations == 0)
        store();
    const auto better = [](const Record &a, const Record &b) {
        return a.violations < b.violations || (a.violations == b.violations && a.sumErr < b.sumErr);
    };
    if (better(current, local)) {
        local = current;
        if (better(current, best))
            best = current;
        return true;
    }
    current = local;
    return false;
}

bool ConjectureEngine::compute_m()
{
    // The support's rows in the job's weighted coordinates, as the search
    // sees every point.
    const double *scale = values.scale();
    for (int j = 0; j < d; ++j) {
        double *row = &supportRows[size_t(j) * size_t(d)];
        const double *x = values.row(current.perm[size_t(j)], row);
        for (int a = 0; a < d; ++a)
            row[a] = x[a] * scale[a];
    }
    std::fill(mean.begin(), mean.end(), 0.0);
    for (int j = 0; j < d; ++j) {
        const double *x = &supportRows[size_t(j) * size_t(d)];
        for (int a = 0; a < d; ++a)
            mean[size_t(a)] += x[a];
    }
    for (int a = 0; a < d; ++a)
        mean[size_t(a)] /= d;
    for (int a = 0; a < d; ++a) {
        // d^3 steps in all: seconds with hundreds of derived variables.
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        QVector<double> &row = m[a];
        for (int b = 0; b < d; ++b) {
            double s = 0.0;
            for (int j = 0; j < d; ++j) {
                const double *x = &supportRows[size_t(j) * size_t(d)];
                s += (x[a] - mean[size_t(a)]) * (x[b] - mean[size_t(b)]);
            }
            row[b] = s;
        }
    }
    return true;
}

bool ConjectureEngine::computeNormal()
{
    // Jacobi stops once no entry off the diagonal reaches 1e-6: the matrix is
    // brought to a size where that is about 1e-13 of its largest entry,
    // whatever the scale of the values. A power of two changes no vector.
    double largest = 0.0;
    for (const QVector<double> &row : qAsConst(m))
        for (double x : row)
            largest = std::max(largest, std::fabs(x));
    if (largest > 0.0 && std::isfinite(largest)) {
        int e = 0;
        std::frexp(largest, &e);
        const double factor = std::ldexp(1.0, 24 - e);
        for (QVector<double> &row : m)
            for (double &x : row)
                x *= factor;
    }
    const Eig eig(m, d, -1, true, &cancelled);
    if (!eig.succeeded())
        return false;
    const QVector<double> v = eig.eigvec(d - 1);
    for (int a = 0; a < d; ++a)
        normal[size_t(a)] = v.at(a);
    return true;
}

bool ConjectureEngine::update_stats()
{
    current.violations = 0;
    current.touching = 0;
    current.sumErr = 0.0;
    touchedGraphs.clear();
    offset = 0.0;
    for (int a = 0; a < d; ++a)
        offset += normal[size_t(a)] * mean[size_t(a)];
    const int n = pointCount;
    // A sign moves onto the normal exactly: (n w) x is n (w x) to the bit.
    const double *scale = values.scale();
    for (int a = 0; a < d; ++a)
        signedNormal[size_t(a)] = normal[size_t(a)] * scale[a];
    // Each evaluation stamps the graphs it touches with its own number.
    const qint64 mark = evaluations.load(std::memory_order_relaxed);
    double *room = rowRoom.data();
    for (int i = 0; i < n; ++i) {
        // A pass over millions of points, with squares and products, takes
        // long enough for a Cancel to wait on it.
        if ((i & (SLICE - 1)) == 0 && !nextSlice())
            return false;
        const double *x = values.row(i, room);
        double s = 0.0;
        for (int a = 0; a < d; ++a)
            s += signedNormal[size_t(a)] * x[a];
        s -= offset;
        if (std::fabs(s) < 1e-6) {
            qint64 &stamp = slotStamp[size_t(source->slot(i))];
            if (stamp != mark) {
                stamp = mark;
                touchedGraphs.append(source->graph(i));
                ++current.touching;
            }
            violated[size_t(i)] = 0;
        } else if (s > 1e-6) {
            ++current.violations;
            violated[size_t(i)] = 1;
        } else {
            violated[size_t(i)] = 0;
            current.sumErr += s * s;
        }
    }
    return true;
}

void ConjectureEngine::store()
{
    // Planes are told apart in the scaled values the search reads, where the
    // normal's 1e-6 is the same for every column.
    QVector<double> unit(d);
    for (int i = 0; i < d; ++i)
        unit[i] = normal[size_t(i)] * weights.at(i);
    for (const QVector<double> &stored : qAsConst(storedCoefs)) {
        bool same = true;
        for (int i = 0; i < d && same; ++i)
            same = std::fabs(stored.at(i) - unit.at(i)) <= 1e-6;
        if (same)
            return;
    }
    MemoryBudget::checkpoint();
    storedCoefs.append(unit);
    // The relation in the values as the table gives them.
    QVector<double> c(d);
    for (int i = 0; i < d; ++i)
        c[i] = normal[size_t(i)] * scaledWeights.at(i);
    // What is listed is the relation as written, true on every point and
    // measured as it reads; the 1e-6 of the search is no part of it.
    if (!exact)
        exact.reset(new ConjectureExact(*source, header));
    const Conjecture conjecture = exact->written(c, offset);
    if (conjecture.getFormula().isEmpty())
        return;
    emit signal_conjecture(ConjectureFormula::consoleLine(conjecture.getFormula(), conjecture.getTouching(),
                                                          conjecture.getSumErr(), id));
    emit signal_new_conjecture(conjecture);
}
