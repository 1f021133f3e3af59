#ifndef QVN_DATALOADER_H
#define QVN_DATALOADER_H

#include "optimizer/handoverlist.h"

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <mutex>

class Graph;
class Problem;
class ProgressBar;

// The system's hand-over list of graph strings, and the thread that loads
// graph lists ("*.g6" or "*.dqvn3") into it.
//
// Every access to the list takes the list mutex briefly; a load collects its
// graphs locally and swaps them in at its end, so nobody waits for a load.
// The load evaluates every line on a private headless copy of the board
// problem (its text, taken when the load starts) and a private graph: the
// board objects are never touched from the loader thread. Each line is
// validated first; blank, malformed and over-long lines are skipped and counted.
//
// Besides the list the loader keeps two deliveries apart: the batch of the
// last load, and the graphs the job manager put in (clear, addGraph), which
// wait until they are added. Neither replaces the other, so a load and a
// search's graphs reach the stacks in whichever order they come. Stacks
// append a delivery, and hand their own graphs back with setGraphs, which
// leaves both alone, so a delivery reaches each stack once, and keeps in the
// list the waiting graphs it was not given. A load's batch
// comes with the last graph it read, kept or not: the per-vertex columns of
// the stacks take their order from it.
//
// A load whose graphs would not fit in the memory available is refused while
// it reads, and one that runs out of memory is dropped: neither touches the
// list, and both end with signal_load_failed instead of the completion.
class DataLoader : public QThread, public HandOverList
{
    Q_OBJECT
public:
    // Lines longer than this cannot hold a graph of 32 vertices; they are skipped whole.
    static constexpr int MAX_LINE = 4096;

    DataLoader(Problem *problem, Graph *graph, ProgressBar *bar);
    ~DataLoader() override;

    // Opens the file for the next load; refused (false) while a load runs or
    // when the file cannot be opened, and then nothing changes and `why`
    // says why. Only a regular file is opened: a FIFO would hold the window.
    bool setFilename(QString name, QString *why = nullptr);
    QString getFilename() const { return fileName; }
    void setDataType(QString type);
    QString getDataType() const;
    void setFilter(bool on) { filter.store(on); }
    bool getFilter() const { return filter.load(); }
    // Takes the board problem's text and starts the thread; refused (false)
    // while a load runs, when no file is open, or when the thread cannot be
    // made (ThreadStart::failure says why): the list is then as it was.
    bool startLoad();
    int skippedLines() const { return skipped.load(); }
    // Whether the running load has been asked to stop (slot_cancel, or the
    // loader being deleted); it stops after the line in hand.
    bool cancelRequested() const { return cancel.load(); }
    // Waits for the thread like wait(), then takes over everything the load
    // wrote through the acquired end flag (visible to thread checkers).
    bool join(unsigned long ms = ULONG_MAX);

    // Reads a graph6 or graph string into g without display (every load
    // moves the change counter, orders 0 and 1 included).
    static bool readGraph(Graph *g, const QString &text, bool g6);

    // The next line of a list, read into g as the load reads it: End at the
    // end of the input; Skipped for a blank, malformed or over-long line,
    // and then `skip`, when given, says which and holds the line.
    enum class Line { Read, Skipped, End };
    enum class Skip { Blank, TooLong, TooManyVertices, NotAGraph };
    struct SkippedLine {
        Skip kind = Skip::Blank;
        QString text;
    };
    static Line readLine(QIODevice &in, Graph *g, bool g6, SkippedLine *skip = nullptr);

    void addGraph(QString graph) override;
    void addStartGraph(QString graph) override;
    void addGraphs(QVector<QString> graphs);
    void setGraphs(QVector<QString> graphs);
    QVector<QString> getGraphs() const override;
    // The last load's graphs; with lastRead, also the graph string of the
    // last graph it read, empty when it read none.
    QVector<QString> getBatch(QString *lastRead = nullptr) const;
    // The graphs the job manager put in since its last clear; with round,
    // also a number that changes whenever it puts graphs in or clears; with
    // kept, how many of the last of them are start graphs handed back
    // (addStartGraph) rather than graphs found.
    QVector<QString> getWaiting(quint64 *round = nullptr, int *kept = nullptr) const;
    // How many those are, without a copy.
    int waitingCount(quint64 *round = nullptr) const;
    int size() const override;
    // A stack could not take, or gave up, a delivery: a load's batch or
    // waiting graphs, as getBatch or getWaiting gave them. They leave the
    // batch or the waiting graphs if they are still there, and every stack
    // that took them hears so through signal_batch_dropped and gives them back.
    void drop(const QVector<QString> &graphs);
    // Whether `list` holds the very strings of `graphs` (shared, never
    // copied) from index `at` on.
    static bool holds(const QVector<QString> &list, int at, const QVector<QString> &graphs);

signals:
    void signal_load_complete();
    void signal_console(QString text);
    void signal_progress(int bar, qint64 value, qint64 maximum);
    // Why a load was refused or dropped; nothing of it was kept.
    void signal_load_failed(QString message);
    void signal_batch_dropped(QVector<QString> graphs);

public slots:
    void slot_cancel() { cancel.store(true); }
    void clear() override;

protected:
    void run() override;

private:
    Q_DISABLE_COPY(DataLoader)

    QString load();
    void progressAt(qint64 value, qint64 maximum);
    // Appends to the list and the waiting graphs, as a start graph handed
    // back or not.
    void put(QString graph, bool start);
    QVector<QString> readAll(Graph *g, Problem *p, QString &lastRead, QString &refusal);

    Problem *problem;
    Graph *graph;
    std::atomic<bool> filter{true};
    QString fileName;
    QString dataType = QStringLiteral("g6");
    QFile file;
    std::atomic<bool> cancel{false};
    QVector<QString> list;
    QVector<QString> batch;
    QVector<QString> waiting;
    quint64 waitingRound = 0;
    // The last of `waiting` that are start graphs handed back.
    int waitingKept = 0;
    QString batchLastRead;
    ProgressBar *progress;
    // A standard mutex, so thread checkers see it.
    mutable std::mutex listMutex;
    QString problemText;
    std::atomic<int> skipped{0};
    // What the last load skipped and why; the loader thread's own.
    QString skipText;
    std::atomic<bool> ended{false};
};

#endif
