#ifndef QVN_OPTIMALSOLUTIONS_H
#define QVN_OPTIMALSOLUTIONS_H

#include <QList>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>

class Solution;

// The best solutions of a search: feasible graphs before infeasible ones (the
// latter compared lexicographically on their penalties), then the Pareto front
// of their objective points, every objective minimised, with tolerance 1e-6.
// In single mode the set keeps one graph with a scalar objective.
//
// Shared between threads: every operation but close() locks the set's own
// mutex (a standard one, which thread checkers see). The mutex is recursive,
// so a caller may hold lock() around several reads (and must do so while it
// uses a pointer that lastSolution() or OSSolution() gave).
//
// Memory that runs out during an offer (std::bad_alloc out of addSolution
// or isDominated) leaves the set as it was and the offered solution the
// caller's; updateSolutions() and clear() allocate nothing.
class OptimalSolutions
{
public:
    OptimalSolutions();
    ~OptimalSolutions();

    bool addSolution(Solution *s);
    bool isDominated(QVector<double> v);
    void updateSolutions();
    void clear();
    // Refuses every later offer; takes no lock, so it never waits for a
    // search that holds one (an offer already under way may still be taken).
    void close();
    void open();
    bool isClosed() const { return closed.load(); }
    // Memory ran out in a search of this set's job: the set is closed and
    // keeps the graphs it holds.
    void closeForMemory();
    bool ranOutOfMemory() const { return outOfMemory.load(); }
    void lock() { mutex.lock(); }
    void unlock() { mutex.unlock(); }
    // True for the first caller only: the one optimizer of a job that seeds
    // the job set with its start graphs.
    bool claimStart();
    // The optimizer that seeded the set offered it every start graph of the
    // job's order; until then the job has not searched them all.
    void markStartTaken();
    bool startTaken() const;
    void setFamily(bool f);
    bool isFamily() const;
    void setName(const QString &n);
    QString getName() const;

    int size() const;
    int nbPoints() const;
    Solution *lastSolution() const;
    Solution *OSSolution(int i) const;
    QString graph(int i) const;
    QVector<QString> graphs() const;
    QList<QVector<double> > front() const;
    void display() const;

    // The objective points of an evaluation: one per row of the longest
    // objective vector, shorter vectors broadcast by their first entry. A
    // non-finite entry counts as the undefined value 1e12. Empty when an
    // objective vector is empty.
    static QList<QVector<double> > pointsOf(const Solution *s);

private:
    Q_DISABLE_COPY(OptimalSolutions)

    void dropAll();
    bool onFront(const Solution *s) const;
    void makeRoom(int points);

    QVector<Solution *> solutions;
    mutable std::recursive_mutex mutex;
    QString name;
    bool family = true;
    std::atomic<bool> closed{false};
    std::atomic<bool> outOfMemory{false};
    bool started = false;
    bool taken = false;
    QVector<QVector<double> > points;
};

#endif
