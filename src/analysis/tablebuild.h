#ifndef QVN_TABLEBUILD_H
#define QVN_TABLEBUILD_H

#include "analysis/analyst.h"
#include "analysis/rowfilter.h"

#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Problem;

// The rows of a results table for the stored graphs from a given one on,
// computed on worker threads. Each thread takes the next slice of graphs and
// computes it on its own copy of the board problem (made on the GUI thread,
// as the stack's own rebuild makes it); the slices are joined in graph order
// and the statistics continued over them in that order, so rows and figures
// are those one thread would give. stop() ends the work within a graph; a
// failed allocation ends it too. The object lives on the GUI thread, which
// hears of the end through signal_ended().
class TableBuild : public QThread
{
    Q_OBJECT
public:
    // Graphs per slice: enough to make a slice's overhead small, few enough
    // to share the work out evenly.
    static constexpr int SLICE = 512;

    // What decides a graph's rows besides the problem.
    struct Setup {
        bool vertexMode = false;
        // Graphs whose evaluation is violated get no row.
        bool filterMode = true;
        RowFilter filter;
        // The table's columns, for telling a row that does not fit them.
        int columns = 0;
    };

    // Why a graph of the graph table got no row, found as it is computed, so
    // that the log can say it without computing the graph again.
    enum Why : qint8 { HasRow, Unread, ObjectiveError, ConstraintError, Violated, Columns, Filters };

    // Appends the rows of graphs[from] to graphs[to - 1], graphs[i] numbered
    // first + i, computed on `copy`; a string that does not read gets no row.
    // `done` counts the graphs; the work ends early once `stop` is set. For
    // the graph table, why[i - from] receives why graphs[i] got no row.
    static void compute(Problem *copy, const QVector<QString> &graphs, int from, int to, int first,
                        const Setup &setup, Analyst::Rows &rows, const std::atomic<bool> &stop,
                        std::atomic<qint64> &done, qint8 *why);

    // Test seam: called before each graph, on the thread that computes it.
    // Set only while no rows are computed (an empty one again to restore).
    static void setGraphSeam(std::function<void()> seam);

    // The stored graphs `stored` followed by `added`, and the rows of those
    // from index `from` on after the rows `before` (those of the graphs before
    // `from`, with their statistics). The whole list and the whole table come
    // out, so that only swaps are left to the GUI thread.
    TableBuild(Problem *board, QVector<QString> stored, QVector<QString> added, int from, Setup setup,
               Analyst::Rows before, Analyst::Statistics statistics, QObject *parent);
    ~TableBuild() override;

    // Rows the table gives up so that the new ones fit: freed here, before
    // anything is computed. willFree() before start() has the build wait for
    // them; freeFirst() hands them over once it runs, so that a build whose
    // thread cannot be made leaves the table its rows.
    void willFree() { awaiting = true; }
    void freeFirst(Analyst::Rows old);

    void stop();
    // QThread::wait, then the acquire of the flag run() sets last: what the
    // build wrote is then handed over, also for thread checkers, which do
    // not see Qt's own end-of-thread signalling. False on timeout.
    bool join(unsigned long ms = ULONG_MAX);
    qint64 total() const { return count; }
    // The first graph computed.
    int first() const { return from; }
    qint64 done() const { return counted.load(); }
    // After the end: whether memory ran out, and what was built when it
    // ended on its own (neither stopped nor out of memory).
    bool outOfMemory() const { return failed.load(); }
    bool stopped() const { return halt.load(); }
    Analyst::Rows takeRows() { return std::move(rows); }
    const Analyst::Statistics &statistics() const { return stats; }
    // The stored graphs then added ones, and the same in a block of their own
    // for the loader's list.
    QVector<QString> takeGraphs() { return std::move(graphs); }
    QVector<QString> takeHandOver() { return std::move(handOver); }
    // Per graph computed (from the first one on), why it got no row.
    std::vector<qint8> takeWhy() { return std::move(why); }

signals:
    // From the build's thread as it ends, stopped, failed or whole; join()
    // then hands over what it built.
    void signal_ended();

protected:
    void run() override;

private:
    Q_DISABLE_COPY(TableBuild)

    void build();
    void join(std::vector<Analyst::Rows> &parts);

    // Shared with the stack until joined into `graphs`, then let go.
    QVector<QString> stored;
    QVector<QString> added;
    QVector<QString> graphs;
    const int from;
    const int count;
    const Setup setup;
    std::vector<std::unique_ptr<Problem> > copies;
    Analyst::Rows discard;
    bool awaiting = false;
    // A standard mutex and condition, so thread checkers see the hand-over.
    std::mutex handMutex;
    std::condition_variable handed;
    Analyst::Rows rows;
    Analyst::Statistics stats;
    // The niceness of the thread that made the build (the window's).
    const int window;
    QVector<QString> handOver;
    std::vector<qint8> why;
    std::atomic<bool> halt{false};
    std::atomic<bool> failed{false};
    std::atomic<qint64> counted{0};
    std::atomic<bool> ended{false};
};

#endif
