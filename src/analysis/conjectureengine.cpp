#include "conjectureengine.h"

#include "conjectureformula.h"
#include "graph/eig.h"
#include "graph/utils.h"

#include <QTime>

#include <chrono>
#include <cmath>

namespace {
// What an item in error reports in place of its value.
constexpr double UNDEFINED = 1e12;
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
    points.clear();
    pointGraph.clear();
    pointIndex.clear();
    pendingRows.clear();
    pendingGraphs.clear();
}

bool ConjectureEngine::usable(const QVector<double> &values)
{
    for (double v : values)
        if (!std::isfinite(v) || v == UNDEFINED)
            return false;
    return true;
}

void ConjectureEngine::keep(const QVector<double> &values, int graph)
{
    if (values.size() != header.size() || !usable(values) || pointIndex.holdsDuplicate(points, values))
        return;
    pointIndex.file(values, points.size());
    points.append(values);
    pointGraph.append(graph);
}

void ConjectureEngine::addPoint(QVector<double> values, int graph)
{
    if (editable)
        keep(values, graph);
}

void ConjectureEngine::setRows(QVector<QVector<double> > rows, QVector<int> graphs)
{
    if (!editable)
        return;
    pendingRows = rows;
    pendingGraphs = graphs;
}

bool ConjectureEngine::takeRows()
{
    const int count = qMin(pendingRows.size(), pendingGraphs.size());
    for (int r = 0; r < count; ++r) {
        if ((r & 1023) == 1023 && stopRequested())
            return false;
        keep(pendingRows.at(r), pendingGraphs.at(r));
    }
    pendingRows.clear();
    pendingGraphs.clear();
    // The index serves only the duplicate test; the run has no use for it.
    pointIndex.clear();
    return true;
}

void ConjectureEngine::clear()
{
    points.clear();
    pointGraph.clear();
    header.clear();
    pointIndex.clear();
    pendingRows.clear();
    pendingGraphs.clear();
    editable = true;
    // Every job is handed out from here: a cancel from idle time ends here,
    // one that comes later, even before the thread runs, stops the job.
    cancelled.store(false);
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
    if (!running.load())
        return;
    elapsed.store(msSinceStart());
    if (elapsed.load() >= timeLimit.load())
        cancel();
}

bool ConjectureEngine::stopRequested()
{
    if (cancelled.load())
        return true;
    if (msSinceStart() >= timeLimit.load())
        cancel();
    return cancelled.load();
}

void ConjectureEngine::run()
{
    storedCoefs.clear();
    startTime.store(nowNs());
    running.store(true);
    qvn_srand(quint64(QTime::currentTime().msec()));
    elapsed.store(0);
    editable = false;
    evaluations.store(0, std::memory_order_relaxed);

    // A cancel while the rows are taken ends the job without a search and
    // without a complaint about the points.
    if (takeRows()) {
        addDerivedVariables();
        d = header.size();
        const int n = points.size();
        if (d < 1 || n < 2 * d) {
            emit signal_conjecture(QStringLiteral("Not enough data points to find conjectures. ") + QString::number(d)
                                   + QLatin1Char(' ') + QString::number(n));
            emit signal_not_enough_points(n, d);
            cancel();
        } else {
            prepareSearch();
            search();
        }
    }
    clear();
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
    if (sq) {
        for (int k = 0; k < d0; ++k) {
            header.append(header.at(k) + QStringLiteral("^2"));
            weights.append(weights.at(k) * weights.at(k));
            for (QVector<double> &x : points)
                x.append(x.at(k) * x.at(k));
        }
    }
    const int D = combine ? header.size() : d0;
    if (prod) {
        for (int k = 1; k < D; ++k) {
            for (int i = 0; i < k; ++i) {
                header.append(QLatin1Char('[') + header.at(i) + QLatin1Char('*') + header.at(k) + QLatin1Char(']'));
                weights.append(weights.at(i) * weights.at(k));
                for (QVector<double> &x : points)
                    x.append(x.at(k) * x.at(i));
            }
        }
    }
}

void ConjectureEngine::prepareSearch()
{
    const int n = points.size();
    std::vector<int> identity(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        identity[size_t(i)] = i;
    best = Record {identity, n, 0, 0.0};
    current = best;
    local = best;
    violated.assign(size_t(n), 0);
    touchedGraphs.clear();

    flat.resize(size_t(n) * size_t(d));
    for (int i = 0; i < n; ++i)
        for (int l = 0; l < d; ++l)
            flat[size_t(i) * size_t(d) + size_t(l)] = points.at(i).at(l) * weights.at(l);

    std::unordered_map<int, int> slotOf;
    graphSlot.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        graphSlot[size_t(i)] = slotOf.emplace(pointGraph.at(i), int(slotOf.size())).first->second;
    slotStamp.assign(slotOf.size(), -1);

    mean.assign(size_t(d), 0.0);
    m = QVector<QVector<double> >(d, QVector<double>(d, 0.0));
    normal.assign(size_t(d), 0.0);
}

void ConjectureEngine::search()
{
    const int n = points.size();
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
    const int n = points.size();
    bool improved = true;
    while (improved && !cancelled.load()) {
        improved = eval();
        current = local;
        if (stopRequested())
            return;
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
    compute_m();
    if (!computeNormal()) {
        current = local;
        return false;
    }
    update_stats();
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

void ConjectureEngine::compute_m()
{
    std::fill(mean.begin(), mean.end(), 0.0);
    for (int j = 0; j < d; ++j) {
        const double *x = &flat[size_t(current.perm[size_t(j)]) * size_t(d)];
        for (int a = 0; a < d; ++a)
            mean[size_t(a)] += x[a];
    }
    for (int a = 0; a < d; ++a)
        mean[size_t(a)] /= d;
    for (int a = 0; a < d; ++a) {
        QVector<double> &row = m[a];
        for (int b = 0; b < d; ++b) {
            double s = 0.0;
            for (int j = 0; j < d; ++j) {
                const double *x = &flat[size_t(current.perm[size_t(j)]) * size_t(d)];
                s += (x[a] - mean[size_t(a)]) * (x[b] - mean[size_t(b)]);
            }
            row[b] = s;
        }
    }
}

bool ConjectureEngine::computeNormal()
{
    const Eig eig(m, d);
    if (!eig.succeeded())
        return false;
    const QVector<double> v = eig.eigvec(d - 1);
    for (int a = 0; a < d; ++a)
        normal[size_t(a)] = v.at(a);
    return true;
}

void ConjectureEngine::update_stats()
{
    current.violations = 0;
    current.touching = 0;
    current.sumErr = 0.0;
    touchedGraphs.clear();
    offset = 0.0;
    for (int a = 0; a < d; ++a)
        offset += normal[size_t(a)] * mean[size_t(a)];
    const int n = points.size();
    // Each evaluation stamps the graphs it touches with its own number.
    const qint64 mark = evaluations.load(std::memory_order_relaxed);
    const double *x = flat.data();
    for (int i = 0; i < n; ++i, x += d) {
        double s = 0.0;
        for (int a = 0; a < d; ++a)
            s += normal[size_t(a)] * x[a];
        s -= offset;
        if (std::fabs(s) < 1e-6) {
            qint64 &stamp = slotStamp[size_t(graphSlot[size_t(i)])];
            if (stamp != mark) {
                stamp = mark;
                touchedGraphs.append(pointGraph.at(i));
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
}

void ConjectureEngine::store()
{
    QVector<double> c(d);
    for (int i = 0; i < d; ++i)
        c[i] = normal[size_t(i)] * weights.at(i);
    for (const QVector<double> &stored : qAsConst(storedCoefs)) {
        bool same = true;
        for (int i = 0; i < d && same; ++i)
            same = std::fabs(stored.at(i) - c.at(i)) <= 1e-6;
        if (same)
            return;
    }
    const QString formula = ConjectureFormula::text(c, offset, header);
    const Conjecture conjecture(formula, c, offset, current.touching, current.sumErr, touchedGraphs);
    emit signal_conjecture(ConjectureFormula::consoleLine(formula, current.touching, current.sumErr, id));
    emit signal_new_conjecture(conjecture);
    storedCoefs.append(c);
}
