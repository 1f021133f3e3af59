#ifndef QVN_OPTIMIZER_H
#define QVN_OPTIMIZER_H

#include "optimalsolutions.h"

#include <QColor>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <climits>
#include <vector>

class Eval;
class Graph;
class Problem;

// One variable neighbourhood search, run in a thread of its own: local search
// over small vertex tuples steered by learned move statistics, alternated with
// random shaking of growing strength. It works on its own headless copy of the
// board problem and its own graph; the board learns of new best graphs only
// through signal_best_graph, which carries values.
//
// Settings slots run on the thread the object lives on and take effect at once;
// the search reads them as it goes. A search stops cooperatively: slot_terminate
// sets the stop flag, tested before every evaluation, and the thread ends.
class Optimizer : public QThread
{
    Q_OBJECT
public:
    Optimizer(Problem *board_problem, Graph *board_graph, int id, QMutex *shared_mutex);
    ~Optimizer() override;

    // Prepares a job; called while the thread does not run. problem_text is the
    // board problem's text taken on the GUI thread; when empty the board
    // problem is read here under the shared mutex.
    void init(int order, int max_time, OptimalSolutions *best, QVector<double> factors, int job,
              QStringList start_graphs, QString problem_text = QString());
    void optimize();
    bool perturb(int k);
    void best_backup(QString tag);
    bool localSearch();
    double timeOpt() const;

    // Codes of vertex tuples in the current graph (one bit per pair) and rewiring.
    int triSignature(const int *t) const;
    int quadSignature(const int *t) const;
    int quintSignature(const int *t) const;
    void setTriGraph(const int *t, int code);
    void setQuadGraph(const int *t, int code);
    void setQuintGraph(const int *t, int code);
    static int canonicalQuint(int code);
    bool isCanonicalTri(int code) const { return code >= 0 && code < 8 && canonical_tri[code]; }
    bool isCanonicalQuad(int code) const { return code >= 0 && code < 64 && canonical_quad[code]; }
    void clear_stotri_matrix();
    void clear_stoquad_matrix();
    void clear_stoquint_matrix();

    // The shaking strength after k when the improvement loop found nothing:
    // 8, 13, 18, 3, 8, ...
    static int nextShakingStrength(int k);

    // Seam for tests and benchmarks: a seed >= 0 makes every job's random
    // numbers depend on the seed, the index and the job only; -1 adds the time.
    void setSeed(qint64 seed) { fixed_seed = seed; }
    static quint64 jobSeed(qint64 seed, int id, int job);

    int getId() const { return id; }
    int currentJob() const { return job.load(); }
    bool isStopped() const { return stop.load(); }
    // Set as run() returns, shortly before the thread counts as finished.
    bool hasEnded() const { return ended.load(); }
    // QThread::wait, then the acquire of the flag run() sets last: what the
    // thread wrote is then handed over explicitly, also for thread checkers,
    // which do not see Qt's own end-of-thread signalling. False on timeout.
    bool join(unsigned long ms = ULONG_MAX);
    int getNbNod() const { return nbnod.load(); }
    int getMaxTime() const { return max_time.load(); }
    int getAgressivity() const { return agressivity.load(); }
    int getMaxEvals() const { return max_evals.load(); }
    bool isEarlyExit() const { return early_exit.load(); }
    bool isExhaustive() const { return exhaustive.load(); }
    bool isResetStats() const { return reset_stats.load(); }
    bool isAmnesyMode() const { return amnesy_mode.load(); }
    bool isStartRandom() const { return start_random.load(); }
    Graph *getGraph() const { return graph; }
    Problem *getProblem() const { return problem; }
    OptimalSolutions *getLocal() { return &local; }
    OptimalSolutions *getBest() const { return best.load(); }
    double stotriCell(int s, int t) const { return stotri[s * 8 + t]; }
    double stoquadCell(int s, int t) const { return stoquad[s * 64 + t]; }
    double stoquintCell(int r, int t) const { return stoquint[r * 1024 + t]; }
    double meanStotri() const { return mean_stotri; }
    double meanStoquad() const { return mean_stoquad; }
    double meanStoquint() const { return mean_stoquint; }

signals:
    void signal_console(QString text, bool debug, int level, QColor colour, int id);
    void signal_best_solution_changed(int id);
    void signal_nb_best_solutions(int);
    void signal_progress(int, int, int);
    // The job set has a new best graph: its graph string and evaluation text.
    void signal_best_graph(QString graph, QString record, int id);

public slots:
    void slot_timer();
    void slot_terminate();
    void slot_set_max_time(int ms) { max_time = ms; }
    void slot_set_nbnod(int n) { nbnod = n; }
    void slot_set_agressivity(int a) { agressivity = a; }
    void slot_early_exit(bool b) { early_exit = b; }
    void slot_exhaustive(bool b) { exhaustive = b; }
    void slot_reset_stats(bool b) { reset_stats = b; }
    void slot_set_amnesy_mode(bool b) { amnesy_mode = b; }
    void slot_optimize_family_in_ls(bool b) { local.setFamily(b); }
    void slot_set_start_random(bool b);
    void slot_set_max_evals(int n) { max_evals = n; }

protected:
    void run() override;

private:
    Q_DISABLE_COPY(Optimizer)

    enum class Move { None, Moved, Early };

    void evaluate(Eval *e);
    bool startPhase(Eval *e);
    void offerRandomGraphs(Eval *e, OptimalSolutions *set);
    bool offer(OptimalSolutions *set, Eval *e, const QString &text);
    Move pairMove(int a, int b, Eval *e, bool &moved);
    Move tupleMove(const int *t, int size, Eval *e, bool &moved);
    int signature(const int *t, int size) const;
    void setTupleGraph(const int *t, int size, int code);
    void ranOutOfMemory();
    void console(const QString &text, bool debug, int level, const QColor &colour);
    void announce(const QString &g, const QString &record);

    double mean_stotri = 0.0;
    double mean_stoquad = 0.0;
    double mean_stoquint = 0.0;
    const int id;
    QMutex *shared_mutex;
    Problem *problem = nullptr;
    Problem *board_problem;
    Graph *board_graph;
    Graph *graph = nullptr;
    QStringList start_graphs;
    QString problem_text;
    QVector<double> factors;
    std::atomic<qint64> start_time{0};
    std::atomic<bool> stop{true};
    std::atomic<bool> ready{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> start_random{false};
    std::atomic<int> max_time{600000};
    std::atomic<int> nbnod{10};
    std::atomic<int> job{0};
    std::atomic<int> agressivity{4};
    std::atomic<bool> early_exit{true};
    std::atomic<bool> exhaustive{false};
    std::atomic<bool> reset_stats{true};
    std::atomic<int> max_evals{0};
    std::atomic<qint64> fixed_seed{-1};
    OptimalSolutions local;
    // The set the local search accepts its moves against: the local set, or
    // while shaking, a set of the shaken graph's own descent.
    OptimalSolutions *ls_set = &local;
    std::atomic<OptimalSolutions *> best{nullptr};
    bool improved = false;
    std::atomic<bool> amnesy_mode{true};
    std::vector<double> stotri;
    std::vector<double> stoquad;
    std::vector<double> stoquint;
    bool canonical_tri[8];
    bool canonical_quad[64];
};

#endif
