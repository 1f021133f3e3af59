#ifndef QVN_CONJECTUREENGINE_H
#define QVN_CONJECTUREENGINE_H

#include "conjecture.h"
#include "conjecturepoints.h"
#include "conjecturevalues.h"

#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

// Searches a cloud of data points (table rows, each with its graph number) for
// hyperplanes that leave every point on one side. A hyperplane is fitted to a
// support of d points (d variables): through their mean, normal to the
// smallest-eigenvalue eigenvector of their scatter matrix. The search reads
// each column over its scale (ConjecturePoints::scale), squares and products
// over theirs, so that its 1e-6 follows every column's scale. A local search with
// repair, swap scan and random perturbation moves the support; every fitted
// hyperplane without violations is reported as a Conjecture, by value, in
// the words of ConjectureExact: true as written and measured as written.
// One engine runs one job (one sign per variable) in its own thread; it stops
// when cancelled, tested in every slice of points it reads or prepares, or
// after its time limit, which counts the search from the end of the
// preparation and is tested after every evaluation. clear() starts each job
// and drops a cancel left from idle time; a cancel after it, even before the
// thread runs, ends the job at once.
// The points are a ConjecturePoints, which the jobs of one search share
// (setPoints): the first engine that runs filters them, in its thread, and
// every engine reads them with its own signs, squares and products worked out
// as it reads (ConjectureValues), so a job holds only its search records.
// A run that runs out of memory frees what it holds, ends as if cancelled and
// says so in ranOutOfMemory().
// Configure only while isRunning() is false.
class ConjectureExact;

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
    // The points of the job, shared with other jobs; ignored unless they have
    // one column per header name.
    void setPoints(std::shared_ptr<ConjecturePoints> shared);
    void setWeights(QVector<double> w) { weights = w; }
    void clear();

    // True from the start of run() until just before signal_complete().
    bool isRunning() const { return running.load(); }
    // The last run ended because memory ran out.
    bool ranOutOfMemory() const { return outOfMemory.load(); }
    int getId() const { return id; }
    int nbPoints() const { return source ? source->size() : 0; }
    QStringList getHeader() const { return header; }
    QVector<double> getWeights() const { return weights; }
    void setTimeLimit(int ms) { timeLimit.store(ms); }
    // Readable while the engine runs.
    qint64 getEvaluations() const { return evaluations.load(std::memory_order_relaxed); }
    // Slices of points begun, preparing or reading them; readable while the
    // engine runs. A cancel lets at most the slice under way finish.
    qint64 getSlices() const { return slices.load(); }

    // A row the search can take: every value finite and none the undefined
    // value 1e12, which an item in error reports in place of a number.
    static bool usable(const QVector<double> &values) { return ConjecturePoints::usable(values); }
    // The variables of a job on `columns` columns, squares and products added.
    static int variableCount(int columns, bool sq, bool prod, bool combine);
    // The most one run holds on top of the shared points, for `rows` points
    // of `columns` columns: its search records; derived values are worked out
    // a point at a time.
    static qint64 peakBytes(qint64 rows, int columns, bool sq, bool prod, bool combine);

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

    ConjecturePoints &points();
    void addDerivedVariables();
    bool prepareSearch();
    void releaseRunMemory();
    void search();
    void localSearch();
    bool eval();
    bool compute_m();
    bool computeNormal();
    bool update_stats();
    void store();
    bool stopRequested();
    // Before a slice of points: false when the job is cancelled.
    bool nextSlice();
    // `list` becomes valueAt(0), ..., valueAt(n - 1), made a slice at a time;
    // false when cancelled part way.
    template <typename T, typename Value>
    bool fillInSlices(std::vector<T> &list, size_t n, Value valueAt);
    void swapPositions(int a, int b) { std::swap(current.perm[size_t(a)], current.perm[size_t(b)]); }
    static qint64 nowNs();
    int msSinceStart() const;

    std::shared_ptr<ConjecturePoints> source;
    QStringList header;
    QVector<double> weights;
    QVector<double> scaledWeights; // the weights over the columns' scales, for the run
    QVector<int> touchedGraphs;
    int id;
    bool sq = false;
    bool prod = false;
    bool combine = false;
    std::atomic<bool> editable {true};
    std::atomic<bool> cancelled {false};
    std::atomic<bool> running {false};
    std::atomic<qint64> startTime {0}; // nanoseconds on the steady clock, from the search's start
    std::atomic<bool> searching {false}; // prepared: the time limit counts
    std::atomic<int> timeLimit {120000};
    std::atomic<int> elapsed {0};
    std::atomic<bool> outOfMemory {false};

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
    std::atomic<qint64> slices {0};

    // Run scratch: the points as the job reads them, room for one point's
    // values, the support's weighted rows, and a stamp per graph slot, so
    // counting touched graphs is O(1).
    ConjectureValues values;
    std::vector<double> rowRoom;
    std::vector<double> supportRows;
    std::vector<double> signedNormal;
    std::vector<qint64> slotStamp;
    int pointCount = 0; // the points of the run
    std::unique_ptr<ConjectureExact> exact; // writes the run's relations
};

#endif
