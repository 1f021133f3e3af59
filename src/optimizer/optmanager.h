#ifndef QVN_OPTMANAGER_H
#define QVN_OPTMANAGER_H

#include <QColor>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <mutex>

class AnalystWidget;
class Graph;
class HandOverList;
class OptimalSolutions;
class Optimizer;
class Problem;
class QTimerEvent;

// Runs a search: one job per graph order and per combination of objective
// senses, handed to groups of its 16 optimizer threads; collects every job's
// graphs into the loader's list at the end. The tables are emptied only once
// a job runs: a search that runs none leaves them and the list as they were,
// and the start graphs of an order that some job did not take in whole (no
// thread, a halt) go back with the graphs found. The object lives on the GUI
// thread (slots, timer, board publication); run() hands out and waits.
class OPTManager : public QThread
{
    Q_OBJECT
public:
    OPTManager(Problem *problem, Graph *graph, AnalystWidget *analyst_g, AnalystWidget *analyst_v,
               HandOverList *loader);
    ~OPTManager() override;

    Optimizer *getVns(int i) const;

    // The objective sense factors of the jobs of one order, from the problem's
    // optimization pattern (1 minimise, -1 maximise, 0 both senses).
    static QVector<QVector<double> > senseVectors(const QVector<int> &pattern);
    // Job k has the order p1min + k / m and the factors of vector k mod m.
    static void buildJobs(const QVector<int> &pattern, int p1min, int p1max, QVector<int> &orders,
                          QVector<QVector<double> > &factors);

    int nbJobs() const { return orders.size(); }
    QVector<int> jobOrders() const { return orders; }
    QVector<QVector<double> > jobFactors() const { return factors; }
    OptimalSolutions *jobSet(int k) const { return (k >= 0 && k < job_sets.size()) ? job_sets[k] : nullptr; }
    int getNbThreads() const { return nb_threads; }
    int getThreadsPerJob() const { return threads_per_job; }
    int getMaxTime() const { return max_time; }
    int getP1min() const { return p1min; }
    int getP1max() const { return p1max; }
    bool isAutoAdd() const { return auto_add.load(); }
    bool isStartRandom() const { return start_random.load(); }
    bool isBusy(int i) const { return i >= 0 && i < 16 && busy[i].load(); }
    // QThread::wait, then the acquire of the flag run() sets last (see
    // Optimizer::join): the job sets and the loader list are then safe to read.
    bool join(unsigned long ms = ULONG_MAX);
    // Seam for tests and benchmarks: fixes the seed of every optimizer (-1: from the time).
    void setSeed(qint64 seed);
    // The log line of a search's end: how many of its jobs ran, whether Halt
    // ended it, and how many graphs it found.
    static QString endLine(bool halted, int jobsRun, int jobs, int graphs);
    // The log line of a search that kept `kept` of its start graphs, of the
    // orders `keptOrders`, for the tables (`added`) or for "Add graphs".
    static QString keptText(int kept, const QVector<int> &keptOrders, bool added);

signals:
    void signal_clear_database();
    void signal_optimization_complete();
    void signal_optimization_starts();
    void signal_please_wait(bool);
    void signal_terminate_jobs();
    void signal_max_evals(int);
    void signal_console(QString text, bool debug, int level, QColor colour);
    void signal_console(QString text, bool debug, int level, QColor colour, int thread);
    void signal_set_amnesy_mode(bool);
    void signal_optimize_family_in_ls(bool);
    void signal_set_start_random(bool);
    void signal_reset_stats(bool);
    void signal_set_agressivity(int);
    void signal_graphs_ready();
    void signal_nb_graphs(QString);
    void signal_enable_add_graphs(bool);
    void signal_nb_jobs(int);
    void signal_vns_progress(int, qlonglong, qlonglong);
    void signal_timer();
    void signal_opt_stats(int thread, int value);
    void signal_start_job_on_process(int job, int thread);
    void signal_jobs_remaining(int);
    void signal_exhaustive(bool);
    void signal_early_exit(bool);
    // Some jobs could not run (no thread could be made for them): which,
    // and why, for a box; sent before the search is reported as ended.
    void signal_jobs_not_run(QString text);
    // Memory ran out in some jobs, or in the search itself: which, and what
    // was kept, for a box; sent before the search is reported as ended.
    void signal_jobs_failed(QString text);

public slots:
    void slot_set_nb_threads(int n);
    void slot_console(QString text, bool debug, int level, QColor colour, int thread);
    void slot_vns_progress(int a, int b, int c);
    void slot_new_solution(int i);
    void slot_set_p1min(int n) { p1min = n; }
    void slot_set_p1max(int n) { p1max = n; }
    void slot_set_max_evals(int n);
    void slot_startVNS();
    void slot_stopVNS();
    void slot_set_amnesy_mode(bool b);
    void slot_optimize_family_in_ls(bool b);
    void slot_set_start_random(bool b);
    void slot_reset_stats(bool b);
    void slot_set_agressivity(int a);
    void slot_early_exit(bool b);
    void slot_exhaustive(bool b);
    void slot_set_max_time(int s);
    void slot_add_graphs_analyst();
    void slot_auto_add_graphs(bool b);
    // The waiting graphs were dropped with the database: nothing waits any more.
    void slot_clear_waiting();
    void slot_set_nb_threads_per_job(int n);
    // A new best graph of a job, from an optimizer's thread: shown on the
    // board by the GUI thread; a burst of them shows only the newest.
    void slot_best_graph(QString graph, QString record, int thread);

protected:
    void run() override;
    void timerEvent(QTimerEvent *event) override;

private:
    Q_DISABLE_COPY(OPTManager)

    void search();
    void ranOutOfMemory();
    void reportOutOfMemory(const QVector<int> &jobs);
    QString jobNames(const QVector<int> &jobs) const;
    void handOut(const QStringList &start, bool clearFirst);
    QVector<QString> unsearched(const QStringList &start, const QVector<QString> &found, QVector<int> *keptOrders) const;
    // How many of the start graphs are of orders no job searched.
    int otherOrders(const QStringList &start) const;
    int reap();
    bool anyBusy() const;
    // Tells which jobs did not run and why, and what became of the graphs
    // (`outcome`), in the log and by signal_jobs_not_run.
    void reportNotRun(const QVector<int> &jobs, const QString &why, const QString &outcome);
    void wakeRun();
    void waitForChange(quint64 seen);
    void publishBest();

    Problem *problem;
    Graph *graph;
    int timer = 0;
    QVector<int> orders;
    std::atomic<int> max_time{600000};
    QVector<OptimalSolutions *> job_sets;
    QVector<QVector<double> > factors;
    QMutex *shared_mutex;
    std::mutex mutex;
    QVector<Optimizer *> optimizers;
    AnalystWidget *analyst_g;
    AnalystWidget *analyst_v;
    HandOverList *loader;
    std::atomic<int> nb_threads{1};
    int cursor = 0;       // guarded by mutex
    bool halted = false;  // guarded by mutex
    int jobs_begun = 0;   // guarded by mutex: jobs handed to a thread so far
    // Jobs left unrun because no thread could be made, and why (run()'s thread).
    QVector<int> not_run;
    QString not_run_why;
    // Whether this run has emptied the tables (run()'s thread).
    bool tables_cleared = false;
    std::atomic<bool> auto_add{true};
    std::atomic<bool> start_random{false};
    int p1min = 10;
    int p1max = 10;
    std::atomic<int> new_bests[16];
    std::atomic<bool> busy[16];
    std::atomic<int> threads_per_job{1};
    QString problem_text;
    std::atomic<bool> run_ended{true};
    // Wakes run() when an optimizer ends, a halt comes or the thread counts change.
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    quint64 wakeCount = 0;
    // Newest board publication not yet shown (GUI thread only).
    QString pending_graph;
    bool publish_scheduled = false;
};

#endif
