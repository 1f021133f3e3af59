#include "optimizer.h"

#include "common/allocationfault.h"
#include "common/handoffscope.h"
#include "common/memoryroom.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "problem/eval.h"
#include "problem/problem.h"
#include "problem/solution.h"

#include <QMutexLocker>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

namespace {
// Milliseconds on a monotonic clock, so a change of the wall clock never ends a job.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

quint64 splitmix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Vertex positions of each pair bit of a tuple code, in bit order.
constexpr int PAIR_A[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
constexpr int PAIR_B[10] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 4};

// One labelled graph per isomorphism class of graphs on five vertices.
constexpr int QUINT_CODES[34] = {0,   64,  192, 448, 960, 136, 200, 392, 584,  456,  712, 968,
                                 216, 472, 728, 856, 984, 504, 1016, 210, 338, 466, 978, 410,
                                 474, 986, 490, 874, 1002, 1018, 478, 990, 1022, 1023};

struct QuintTable {
    int cls[1024];
    QuintTable()
    {
        for (int &c : cls)
            c = -1;
        for (int r = 0; r < 34; ++r)
            cls[QUINT_CODES[r]] = r;
    }
};
const QuintTable &quintTable()
{
    static const QuintTable table;
    return table;
}

// A job set's lock, given back also when memory runs out while it is held.
class SetLock
{
public:
    explicit SetLock(OptimalSolutions *set) : set(set) { set->lock(); }
    ~SetLock() { unlock(); }
    void unlock()
    {
        if (set)
            set->unlock();
        set = nullptr;
    }

private:
    Q_DISABLE_COPY(SetLock)
    OptimalSolutions *set;
};

constexpr int TRI_CELLS = 8 * 8;
constexpr int QUAD_CELLS = 64 * 64;
constexpr int QUINT_CELLS = 34 * 1024;
} // namespace

Optimizer::Optimizer(Problem *boardProblem, Graph *boardGraph, int index, QMutex *sharedMutex)
    : QThread(nullptr), id(index), shared_mutex(sharedMutex), board_problem(boardProblem), board_graph(boardGraph),
      stotri(TRI_CELLS, 0.0), stoquad(QUAD_CELLS, 0.0), stoquint(QUINT_CELLS, 0.0)
{
    graph = new Graph(QStringLiteral("OPT"), false);
    if (board_graph)
        graph->copy(board_graph);
    if (board_problem) {
        problem = board_problem->clone();
        problem->setGraph(graph);
    }
    local.setName(QStringLiteral("local"));
    local.setFamily(true);
    for (bool &f : canonical_tri)
        f = false;
    for (int c : {0, 1, 3, 7})
        canonical_tri[c] = true;
    for (bool &f : canonical_quad)
        f = false;
    // 15 (triangle with a pendant edge) makes every 4-vertex class a start.
    for (int c : {0, 1, 3, 7, 11, 15, 19, 31, 33, 41, 45, 63})
        canonical_quad[c] = true;
    start_time = nowMs();
}

Optimizer::~Optimizer()
{
    if (isRunning()) {
        std::fputs("VNS waits\n", stderr);
        if (OptimalSolutions *set = best.load())
            set->close();
    }
    stop = true;
    join();
    delete problem;
    delete graph;
}

void Optimizer::init(int order, int maxTime, OptimalSolutions *jobSet, QVector<double> f, int jobIndex,
                     QStringList startGraphs, QString problemText)
{
    best = jobSet;
    nbnod = order;
    max_time = maxTime;
    job = jobIndex;
    start_graphs = startGraphs;
    factors = f;
    if (problemText.isEmpty() && board_problem) {
        QMutexLocker locker(shared_mutex);
        problemText = board_problem->saveString();
    }
    if (problem) {
        problem->openString(problemText);
        problem->setGraph(graph);
        problem->resetNbEvals();
        problem->setNbNod(order);
        problem->setOptFactors(factors);
    }
    start_time = nowMs();
    // A halt that comes after this point sets stop again; run() never clears it.
    stop = false;
    ended = false;
    ready = true;
}

void Optimizer::run()
{
    if (ready) {
        try {
            console(QStringLiteral("optimization running.. thread no=") + QString::number(id), true, 2, Qt::black);
            optimize();
        } catch (const std::bad_alloc &) {
            ranOutOfMemory();
        }
    }
    ended.store(true, std::memory_order_release);
}

// Memory ran out in this thread: the job ends on all its threads and keeps
// the graphs its set holds, which the job manager tells of; what this thread
// held for the job goes back now. Nothing here allocates.
void Optimizer::ranOutOfMemory()
{
    stop = true;
    ls_set = &local;
    local.clear();
    if (OptimalSolutions *set = best.load())
        set->closeForMemory();
}

bool Optimizer::join(unsigned long ms)
{
    if (!wait(ms))
        return false;
    (void)ended.load(std::memory_order_acquire);
    return true;
}

quint64 Optimizer::jobSeed(qint64 seed, int index, int jobIndex)
{
    return splitmix(splitmix(splitmix(quint64(seed)) ^ quint64(index)) ^ quint64(jobIndex));
}

int Optimizer::nextShakingStrength(int k)
{
    k += 5;
    return k >= 21 ? 3 : k;
}

double Optimizer::timeOpt() const
{
    return double(nowMs() - start_time.load());
}

// The two functions below are the only ones that emit from the search
// thread; their receivers live on the GUI thread and take what they are sent
// through a hand-off scope.
void Optimizer::console(const QString &text, bool debug, int level, const QColor &colour)
{
    const HandOffScope handOff;
    emit signal_console(HandOffScope::detached(text), debug, level, colour, id);
}

void Optimizer::announce(const QString &g, const QString &record)
{
    const HandOffScope handOff;
    emit signal_best_solution_changed(id);
    emit signal_best_graph(HandOffScope::detached(g), HandOffScope::detached(record), id);
}

// Every evaluation of the search goes through here: the time and evaluation
// limits are checked in this thread, so they hold however busy the GUI is.
void Optimizer::evaluate(Eval *e)
{
    problem->eval(e);
    if (stop.load(std::memory_order_relaxed))
        return;
    // Once any optimizer of the job stops, the job set is closed: this one
    // could no longer add to the job's result, so it stops too.
    OptimalSolutions *set = best.load(std::memory_order_relaxed);
    if (set && set->isClosed()) {
        stop = true;
        return;
    }
    const int limit = max_evals.load(std::memory_order_relaxed);
    const int ms = max_time.load(std::memory_order_relaxed);
    if ((limit > 0 && problem->nbEvals() >= limit) || (ms > 0 && timeOpt() >= ms))
        slot_terminate();
}

// A graph kept is where a search's memory grows: under a memory limit the
// job ends here (as memory run out) before it takes the window's last room.
bool Optimizer::offer(OptimalSolutions *set, Eval *e, const QString &text)
{
    AllocationFault::checkpoint();
    MemoryRoom::workerCheckpoint();
    std::unique_ptr<Solution> s(new Solution(e, text));
    if (!set->addSolution(s.get()))
        return false;
    s.release();
    return true;
}

void Optimizer::offerRandomGraphs(Eval *e, OptimalSolutions *set)
{
    const int n = nbnod;
    for (int i = 0; i < 100 && !stop; ++i) {
        graph->randomGraph(n);
        if (graph->getNbNodes() != n)
            continue;
        evaluate(e);
        offer(set, e, graph->currentGraphData());
    }
}

// Seeds the job set: the first optimizer of the job offers the start graphs
// and, when asked or when none was taken, clears the set and offers 100
// random graphs, all under the set's lock; later optimizers only add to it.
// False when the job set is left empty.
bool Optimizer::startPhase(Eval *e)
{
    OptimalSolutions *set = best;
    SetLock held(set);
    const bool first = set->claimStart();
    if (first) {
        const int n = nbnod;
        bool whole = true;
        for (const QString &g : qAsConst(start_graphs)) {
            if (stop) {
                whole = false;
                break;
            }
            if (!graph->loadCurrentGraph(g) || graph->getNbNodes() != n)
                continue;
            evaluate(e);
            offer(set, e, graph->currentGraphData());
        }
        // A job stopped before it saw them all leaves its start graphs to the manager.
        if (whole)
            set->markStartTaken();
        if (start_random || set->nbPoints() == 0) {
            set->clear();
            offerRandomGraphs(e, set);
        }
    }
    held.unlock();
    if (!first && start_random)
        offerRandomGraphs(e, set);
    return set->size() > 0;
}

void Optimizer::optimize()
{
    Eval record;
    ready = false;
    start_time = nowMs();
    const qint64 seed = fixed_seed;
    qvn_srand(jobSeed(seed >= 0 ? seed : nowMs() ^ (qint64(quintptr(this)) << 16), id, job));
    if (reset_stats || amnesy_mode) {
        clear_stotri_matrix();
        clear_stoquad_matrix();
        clear_stoquint_matrix();
    }
    OptimalSolutions *set = best;
    const bool seeded = startPhase(&record);
    if (!seeded && !stop) {
        console(QStringLiteral("No start graph of order ") + QString::number(nbnod)
                    + QStringLiteral(" could be kept: job ") + QString::number(job + 1) + QStringLiteral(" ended."),
                false, 0, Qt::red);
        stop = true;
    }
    if (seeded) {
        best_backup(QStringLiteral("Restart"));
        set->updateSolutions();
        local.clear();
        const QVector<QString> graphs = set->graphs();
        for (const QString &g : graphs) {
            if (stop)
                break;
            graph->loadCurrentGraph(g);
            evaluate(&record);
            offer(&local, &record, graph->currentGraphData());
        }
    }
    int k = 3;
    while (!stop) {
        do {
            improved = false;
            const QVector<QString> graphs = local.graphs();
            for (const QString &g : graphs) {
                if (stop)
                    break;
                graph->loadCurrentGraph(g);
                if (localSearch()) {
                    improved = true;
                    set->updateSolutions();
                    k = 3;
                }
            }
        } while (improved && !stop);
        k = nextShakingStrength(k);
        if (perturb(k))
            k = 3;
    }
    stop = true;
    console(QStringLiteral("Optimization Complete (") + QString::number(id) + QStringLiteral(")"), true, 4, Qt::blue);
}

// A shaken graph is rarely better than the graph it came from, so offering it
// to the local set alone would leave the search at its first local optimum.
// Each shaken graph that the local set refuses is therefore first improved by
// a local search of its own, against a set that holds only it; what that
// search reaches is offered to the local set. True when the local set took a
// graph.
bool Optimizer::perturb(int k)
{
    Eval record;
    bool taken = false;
    for (int rep = 0; rep < k && !stop; ++rep) {
        const QVector<QString> graphs = local.graphs();
        for (const QString &g : graphs) {
            if (stop)
                return taken;
            graph->loadCurrentGraph(g);
            graph->perturb(k);
            evaluate(&record);
            const QString shaken = graph->currentGraphData();
            if (offer(&local, &record, shaken)) {
                taken = true;
                continue;
            }
            OptimalSolutions descent;
            descent.setFamily(local.isFamily());
            ls_set = &descent;
            localSearch();
            ls_set = &local;
            const QVector<QString> reached = descent.graphs();
            for (const QString &r : reached) {
                if (stop)
                    return taken;
                graph->loadCurrentGraph(r);
                evaluate(&record);
                if (offer(&local, &record, r))
                    taken = true;
            }
        }
    }
    return taken;
}

void Optimizer::best_backup(QString tag)
{
    OptimalSolutions *set = best;
    QString g;
    QString text;
    if (set) {
        SetLock held(set);
        if (const Solution *s = set->lastSolution()) {
            g = s->getGraph();
            const QString record = s->getValue()->display();
            text = tag + QStringLiteral(" [") + QString::number(id) + QStringLiteral("] : ") + record
                   + QStringLiteral("\t time = ") + QString::number(timeOpt(), 'g', 6) + QStringLiteral("/")
                   + QString::number(max_time) + QStringLiteral(" nb evals = ") + QString::number(problem->nbEvals())
                   + QStringLiteral(" #sol = ") + QString::number(set->size());
            held.unlock();
            graph->loadCurrentGraph(g);
            announce(g, record);
            console(text, false, 0, Qt::gray);
        }
    }
    graph->best_backup();
    problem->best_backup();
}

void Optimizer::slot_timer()
{
    if (stop)
        return;
    const int ms = max_time;
    if (ms > 0 && timeOpt() >= ms)
        slot_terminate();
}

// The flag before the set: a start phase holds its set's lock over many
// evaluations, and a halt on the GUI thread neither waits for it nor lets
// the phase go on.
void Optimizer::slot_terminate()
{
    stop = true;
    if (isRunning())
        if (OptimalSolutions *set = best.load())
            set->close();
}

void Optimizer::slot_set_start_random(bool b)
{
    console(QStringLiteral("start random = ") + QString::number(b ? 1 : 0), true, 3, Qt::red);
    start_random = b;
}

int Optimizer::canonicalQuint(int code)
{
    return (code >= 0 && code < 1024) ? quintTable().cls[code] : -1;
}

int Optimizer::signature(const int *t, int size) const
{
    const int pairs = size * (size - 1) / 2;
    int code = 0;
    for (int b = 0; b < pairs; ++b)
        if (graph->edge(t[PAIR_A[b]], t[PAIR_B[b]]))
            code |= 1 << b;
    return code;
}

void Optimizer::setTupleGraph(const int *t, int size, int code)
{
    const int pairs = size * (size - 1) / 2;
    for (int b = 0; b < pairs; ++b) {
        if (code & (1 << b))
            graph->addEdge(t[PAIR_A[b]], t[PAIR_B[b]]);
        else
            graph->remEdge(t[PAIR_A[b]], t[PAIR_B[b]]);
    }
}

int Optimizer::triSignature(const int *t) const
{
    return signature(t, 3);
}

int Optimizer::quadSignature(const int *t) const
{
    return signature(t, 4);
}

int Optimizer::quintSignature(const int *t) const
{
    return signature(t, 5);
}

void Optimizer::setTriGraph(const int *t, int code)
{
    setTupleGraph(t, 3, code);
}

void Optimizer::setQuadGraph(const int *t, int code)
{
    setTupleGraph(t, 4, code);
}

void Optimizer::setQuintGraph(const int *t, int code)
{
    setTupleGraph(t, 5, code);
}

void Optimizer::clear_stotri_matrix()
{
    std::fill(stotri.begin(), stotri.end(), 0.0);
    mean_stotri = 0.0;
}

void Optimizer::clear_stoquad_matrix()
{
    std::fill(stoquad.begin(), stoquad.end(), 0.0);
    mean_stoquad = 0.0;
}

void Optimizer::clear_stoquint_matrix()
{
    std::fill(stoquint.begin(), stoquint.end(), 0.0);
    mean_stoquint = 0.0;
}

bool Optimizer::localSearch()
{
    Eval record;
    OptimalSolutions *set = best;
    evaluate(&record);
    const QString start = graph->currentGraphData();
    if (offer(set, &record, start))
        best_backup(QStringLiteral("ls init"));
    offer(ls_set, &record, start);

    const int n = graph->getNbNodes();
    QVector<int> p(n);
    for (int i = 0; i < n; ++i)
        p[i] = i;
    bool result = false;
    bool moved = true;
    while (moved) {
        moved = false;
        for (int i = 0; i < n; ++i)
            std::swap(p[i], p[qvn_qrand() % n]);
        const int size = qBound(2, agressivity.load(), 5);
        int t[5];
        // Positions i < j, then k, l, m over every free position; the stop
        // flag is tested before each tuple is started.
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (stop)
                    return result;
                t[0] = p[i];
                t[1] = p[j];
                if (size == 2) {
                    const Move m = pairMove(t[0], t[1], &record, moved);
                    if (m == Move::Early)
                        return true;
                    if (m == Move::Moved)
                        result = true;
                    continue;
                }
                for (int k = 0; k < n; ++k) {
                    if (k == i || k == j)
                        continue;
                    if (stop)
                        return result;
                    t[2] = p[k];
                    if (size == 3) {
                        const Move m = tupleMove(t, 3, &record, moved);
                        if (m == Move::Early)
                            return true;
                        if (m == Move::Moved)
                            result = true;
                        continue;
                    }
                    for (int l = 0; l < n; ++l) {
                        if (l == i || l == j || l == k)
                            continue;
                        if (stop)
                            return result;
                        t[3] = p[l];
                        if (size == 4) {
                            const Move m = tupleMove(t, 4, &record, moved);
                            if (m == Move::Early)
                                return true;
                            if (m == Move::Moved)
                                result = true;
                            continue;
                        }
                        for (int q = 0; q < n; ++q) {
                            if (q == i || q == j || q == k || q == l)
                                continue;
                            if (stop)
                                return result;
                            t[4] = p[q];
                            const Move m = tupleMove(t, 5, &record, moved);
                            if (m == Move::Early)
                                return true;
                            if (m == Move::Moved)
                                result = true;
                        }
                    }
                }
            }
        }
    }
    return result;
}

// Toggles the pair; kept when the local set takes the result.
Optimizer::Move Optimizer::pairMove(int a, int b, Eval *e, bool &moved)
{
    const bool had = graph->edge(a, b);
    if (had)
        graph->remEdge(a, b);
    else
        graph->addEdge(a, b);
    evaluate(e);
    const QString g = graph->currentGraphData();
    if (!offer(ls_set, e, g)) {
        if (had)
            graph->addEdge(a, b);
        else
            graph->remEdge(a, b);
        return Move::None;
    }
    moved = true;
    if (!offer(best, e, g))
        return Move::None;
    best_backup(had ? QStringLiteral("Rem") : QStringLiteral("Add"));
    return early_exit ? Move::Early : Move::Moved;
}

// Rewires a canonical tuple to every target code in turn, each target tried
// with a probability that grows with its learned value above the table's mean.
Optimizer::Move Optimizer::tupleMove(const int *t, int size, Eval *e, bool &moved)
{
    int s = signature(t, size);
    int row = s;
    double *table;
    double *mean;
    int width;
    int cells;
    QString tag;
    if (size == 3) {
        if (!canonical_tri[s])
            return Move::None;
        table = stotri.data();
        mean = &mean_stotri;
        width = 8;
        cells = TRI_CELLS;
        tag = QStringLiteral("StoTri");
    } else if (size == 4) {
        if (!canonical_quad[s])
            return Move::None;
        table = stoquad.data();
        mean = &mean_stoquad;
        width = 64;
        cells = QUAD_CELLS;
        tag = QStringLiteral("StoQuad");
    } else {
        row = canonicalQuint(s);
        if (row < 0)
            return Move::None;
        table = stoquint.data();
        mean = &mean_stoquint;
        width = 1024;
        cells = QUINT_CELLS;
        tag = QStringLiteral("StoQuint");
    }
    Move result = Move::None;
    for (int target = 0; target < width; ++target) {
        if (target == s)
            continue;
        if (stop)
            break;
        double &cell = table[row * width + target];
        if (!exhaustive) {
            const double x = cell - *mean;
            if (!(std::tanh(x) > 2.0 * qvn_rand() - 1.0))
                continue;
        }
        setTupleGraph(t, size, target);
        evaluate(e);
        const QString g = graph->currentGraphData();
        if (!offer(ls_set, e, g)) {
            cell -= 0.01;
            *mean -= 0.01 / cells;
            setTupleGraph(t, size, s);
            continue;
        }
        const double increment = size == 5 ? std::exp(-mean_stoquint) : 1.0;
        cell += increment;
        *mean += increment / cells;
        moved = true;
        if (offer(best, e, g)) {
            best_backup(tag);
            if (early_exit)
                return Move::Early;
            result = Move::Moved;
        }
        s = target;
        if (size != 5)
            row = s;
    }
    return result;
}
