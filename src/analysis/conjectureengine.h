#ifndef QVN_CONJECTUREENGINE_H
#define QVN_CONJECTUREENGINE_H

#include "conjecture.h"
#include "conjecturepointindex.h"

#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <unordered_map>
#include <vector>

// Searches a cloud of data points (table rows, each with its graph number) for
// hyperplanes that leave every point on one side. A hyperplane is fitted to a
// support of d points (d variables): through their mean, normal to the
// smallest-eigenvalue eigenvector of their scatter matrix. A local search with
// repair, swap scan and random perturbation moves the support; every fitted
// hyperplane without violations is reported as a Conjecture, by value.
// One engine runs one job (one sign per variable) in its own thread; it stops
// when cancelled or after its time limit, both tested after every evaluation.
// clear() starts each job and drops a cancel left from idle time; a cancel
// after it, even before the thread runs, ends the job at once.
// Rows given by setRows() share the caller's table and are filtered and
// tested for duplicates as the run starts, in the engine's thread, so handing
// out a job costs the caller nothing per row.
// Configure only while isRunning() is false.
class ConjectureEngine : public QThread
{
    Q_OBJECT
public:
    explicit ConjectureEngine(int id);
    ~ConjectureEngine() override;

    void setSq(bool on);
    void setProd(bool on);
    void setCombine(bool on);
    void setHeader(QStringList names);
    void addPoint(QVector<double> values, int graph);
    // Rows offered to addPoint, in order, when the run starts.
    void setRows(QVector<QVector<double> > rows, QVector<int> graphs);
    void setWeights(QVector<double> w) { weights = w; }
    void clear();

    // True from the start of run() until just before signal_complete().
    bool isRunning() const { return running.load(); }
    int getId() const { return id; }
    int nbPoints() const { return points.size(); }
    QStringList getHeader() const { return header; }
    QVector<double> getWeights() const { return weights; }
    void setTimeLimit(int ms) { timeLimit.store(ms); }
    // Readable while the engine runs.
    qint64 getEvaluations() const { return evaluations.load(std::memory_order_relaxed); }

    // A row the search can take: every value finite and none the undefined
    // value 1e12, which an item in error reports in place of a number.
    static bool usable(const QVector<double> &values);

signals:
    void signal_conjecture(QString text);
    void signal_new_conjecture(Conjecture conjecture);
    // The distinct points there were and the variables, derived ones included.
    void signal_not_enough_points(int points, int variables);
    void signal_complete();

public slots:
    void cancel() { cancelled.store(true); }
    void slot_timer();
    void run() override;

private:
    Q_DISABLE_COPY(ConjectureEngine)

    struct Record {
        std::vector<int> perm;
        int violations = 0;
        int touching = 0;
        double sumErr = 0.0;
    };

    void keep(const QVector<double> &values, int graph);
    bool takeRows();
    void addDerivedVariables();
    void prepareSearch();
    void search();
    void localSearch();
    bool eval();
    void compute_m();
    bool computeNormal();
    void update_stats();
    void store();
    bool stopRequested();
    void swapPositions(int a, int b) { std::swap(current.perm[size_t(a)], current.perm[size_t(b)]); }
    static qint64 nowNs();
    int msSinceStart() const;

    QVector<QVector<double> > points;
    QStringList header;
    QVector<double> weights;
    QVector<int> touchedGraphs;
    QVector<int> pointGraph;
    int id;
    bool sq = false;
    bool prod = false;
    bool combine = false;
    std::atomic<bool> editable {true};
    std::atomic<bool> cancelled {false};
    std::atomic<bool> running {false};
    std::atomic<qint64> startTime {0}; // nanoseconds on the steady clock
    std::atomic<int> timeLimit {120000};
    std::atomic<int> elapsed {0};

    Record best;
    Record current;
    Record local;
    std::vector<char> violated;
    QVector<QVector<double> > storedCoefs;
    std::vector<double> mean;
    QVector<QVector<double> > m;
    std::vector<double> normal;
    double offset = 0.0;
    int d = 0;
    std::atomic<qint64> evaluations {0};

    // Run scratch: weighted points row by row, and each point's graph as a
    // dense slot with a stamp per slot, so counting touched graphs is O(1).
    std::vector<double> flat;
    std::vector<int> graphSlot;
    std::vector<qint64> slotStamp;
    ConjecturePointIndex pointIndex; // the points, for the duplicate test
    QVector<QVector<double> > pendingRows;
    QVector<int> pendingGraphs;
};

#endif
