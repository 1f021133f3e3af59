#ifndef QVN_ANALYSTWIDGET_H
#define QVN_ANALYSTWIDGET_H

#include "analysis/analyst.h"
#include "analysis/rowfilter.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ConjectureSettings;
class DataLoader;
class FilterWidget;
class Graph;
class PrintRun;
class Problem;
class QProgressBar;
class QPushButton;
class QTimer;
class TableBuild;

// One analyst stack: the stored graphs (graph strings; a graph's number is
// its index here) and their results table, one row per graph (graph stack)
// or per vertex (vertex stack). Every change of the stored graphs rebuilds
// the table on private headless copies of the board problem, so neither the
// board graph nor the board problem moves; only loading a stored graph puts
// it on the board. After a rebuild the stored graphs, then those held here
// for "Add graphs", go back to the loader list, which a search starts from.
//
// Graphs added (a load, the search's graphs, one graph) wait in a queue and
// reach the stored graphs with the rebuild that computes them. Rows stay
// valid while the problem's text, the column names, the row filters and the
// filter mode stay as they were when they were computed: then a rebuild
// computes the added graphs only and a deletion only drops rows; otherwise,
// and on Update, every stored graph is computed again. A rebuild that
// computes any graph runs on worker threads (TableBuild), however few: one
// graph may cost seconds. The table shows what it showed before; it reports its
// progress and can be cancelled (slot_cancel_build).
// Before a rebuild on worker threads of every graph, the table chooses, from
// the memory available, to keep its rows while the new ones are built, to
// give them up first so that the new ones fit, or, when even that cannot
// fit, not to start: then the graphs it was adding are dropped from both
// stacks and the table keeps its rows. When memory still runs out, the
// graphs it was adding are dropped from both stacks and the table keeps its
// rows, unless it gave them up. Either way a box says so. A rebuild whose
// thread cannot be made is tried again for a moment; then the table keeps
// its rows and the graphs it was adding wait in this stack for "Add graphs".
class AnalystWidget : public QWidget
{
    Q_OBJECT
public:
    AnalystWidget(Problem *problem, Graph *graph, Analyst *analyst, DataLoader *loader, FilterWidget *filter,
                  ConjectureSettings *settings, bool vertexMode);
    ~AnalystWidget() override;

    // Test seam: rebuilds computed here at once, the table a rebuild on
    // worker threads must give (false again to restore).
    static void setBuildAtOnce(bool atOnce);
    // A rebuild whose thread cannot be made is tried again this many times,
    // this far apart: the threads of a search or a load that has just ended
    // may still count against the user's limit for a moment.
    static constexpr int BUILD_RETRIES = 5;
    static constexpr int RETRY_MS = 200;
    // A rebuild runs on worker threads, or waits to be tried again.
    bool isBuilding() const;
    // Graphs a rebuild could not add for want of a thread: they wait here
    // until the next "Add graphs" (or the next search's graphs).
    int heldGraphs() const;
    // Graphs a rebuild under way, or about to be tried again, is adding.
    int addingGraphs() const;
    // What "Add graphs" would bring this stack: the graphs it holds and
    // those the search put in the loader that it has not taken yet.
    int waitingGraphs() const;
    // Cancel of the rebuilds of every stack of a workspace (slot_cancel_build
    // on each), before any of them rebuilds again.
    static void cancelBuilds(const QVector<AnalystWidget *> &stacks);
    // Prints of more graphs than this ask first, giving pages and size.
    static constexpr int LARGE_PRINT = 5000;
    // The print running in slices ("Save pdf", "Save all (pdf)"), if any.
    PrintRun *printRun() const;

    // Saves of more rows or graphs than this are written on a thread of
    // their own (BackgroundSave), from a copy of the rows or graphs taken
    // when the name was chosen; smaller ones at once.
    static constexpr int INLINE_SAVE_ROWS = 50000;
    // Test seam: another limit (INLINE_SAVE_ROWS again to restore it).
    static void setInlineSaveLimit(int rows);
    // The last save still being written, if any.
    BackgroundSave *saving() const { return saves.isEmpty() ? nullptr : saves.last(); }

    bool deleteGraph(int row);
    // The number of the graph of the table's current row; -1 without one.
    int currentGraph() const;
    // Removes stored graph `number` and its rows, with no question; false
    // when there is no such graph.
    bool deleteStored(int number);
    // Stored graph `number`, or an empty string.
    QString storedGraph(int number) const { return stored.value(number); }
    // Where this stack holds `graph`: at `number` when it is there, else its
    // first place; -1 when it does not hold it.
    int find(const QString &graph, int number) const;
    bool replaceGraph(QString graph, int row);
    QStringList getGraphs() const;
    void setWD(QString dir) { wd = dir; }
    QString getWD() const { return wd; }

    // The stored graphs that have a row, each once, in stored order.
    QVector<QString> usedGraphs() const;

    Analyst *getAnalyst() const { return analyst; }
    // Per table row, the number of its graph.
    QVector<int> rowGraphs() const { return analyst->getGraphsRef(); }
    int loadedGraph() const { return loaded; }
    bool isVertexMode() const { return vertexMode; }
    QPushButton *nextButton() const { return next; }
    QPushButton *prevButton() const { return prev; }
    QProgressBar *pageBar() const { return bar; }

signals:
    void signal_pb_save();
    void signal_data_loaded();
    void signal_aw_cleared();
    void signal_console(QString text, bool debug, int level, QColor colour);
    void signal_place_graph();
    // A rebuild on worker threads: how far it is (graphs computed of all it
    // computes), then that it ended (done, failed, or cancelled).
    void signal_build_progress(qint64 done, qint64 total);
    void signal_build_ended();
    // Graphs now wait here for "Add graphs" (heldGraphs()).
    void signal_graphs_held(int graphs);

public slots:
    void slot_save_data();
    void slot_update_table();
    void slot_save_graphs();
    void slot_save_graphs_g6();
    void slot_save_used_graphs();
    void slot_save_graphs_pdf();
    void slot_save_used_graphs_pdf();
    void slot_load_data();
    void slot_load_graph(int graph);
    // The search's graphs that wait in the loader ("Add graphs", or at the
    // end of a search that adds them itself), after any this stack holds.
    void slot_data_loaded();
    // The graphs of the load that has just ended.
    void slot_list_loaded();
    void slot_update();
    void slot_set_type_qvn();
    void slot_set_type_g6();
    void slot_clear();
    void slot_clear_only();
    void slot_delete();
    void slot_set_filter_mode(bool on);
    void addGraph(QString graph);
    void slot_console(QString text);
    void slot_next_graph();
    void slot_load_failed(QString message);
    void slot_batch_dropped(QVector<QString> graphs);
    // Stops the rebuild on worker threads, and says in the log what it did:
    // the graphs of a load it was adding, or that wait behind it, are dropped
    // from both stacks (their file holds them); the search's graphs, which
    // are nowhere else, wait in this stack for "Add graphs"; single graphs
    // wait for the next rebuild. The table shows the rows it had, or none
    // when it gave them up for the rebuild.
    void slot_cancel_build();

private slots:
    void slot_build_finished();

private:
    Q_DISABLE_COPY(AnalystWidget)

    // Graphs on their way to the stored graphs.
    struct Delivery {
        enum Kind { Load, Waiting, Single } kind;
        QVector<QString> graphs;
        // For a load, the last graph it read; the search's graphs size by the board graph.
        QString sizedBy;
        // The search's graphs: how many of the last are start graphs it
        // handed back rather than graphs it found.
        int kept = 0;
    };
    // What the table's rows were computed with.
    struct Basis {
        QString problem;
        QStringList names;
        RowFilter filter;
        bool filterMode = true;
        bool valid = false;
        bool operator==(const Basis &o) const;
    };
    // One rebuild: the graphs it adds, whether it computes every graph and
    // what it computes them with.
    struct Plan {
        QList<Delivery> deliveries;
        QVector<QString> added;
        // What sizedBy and sizedBeforeDelivery become with it.
        QString sizedBy;
        QString sizedBefore;
        Basis basis;
        bool full = false;
        // The table gave up its rows so that the new ones fit.
        bool rowsGivenUp = false;
        // Bytes of memory the rows to come were expected to take.
        qint64 need = 0;
        // Refused because no thread could be made for it.
        bool noThread = false;
    };

    // `why` tells, from graph `whyFrom` on, why a graph got no row; the
    // last `kept` of the `count` graphs are start graphs handed back.
    void tellRows(int from, int count, int kept, const std::vector<qint8> &why, int whyFrom);
    void enqueue(Delivery::Kind kind, QVector<QString> graphs, const QString &sizedBy, int kept = 0);
    // What Cancel did with the rebuild it stopped, and what the table shows.
    QString cancelText(int loaded, int waiting, int single) const;
    // The loader's list, which a search starts from: the stored graphs, then
    // those held here.
    void handBack();
    void schedule();
    QString build(Plan &plan);
    void commit(const Plan &plan, Analyst::Rows rows, const Analyst::Statistics &stats, bool follow,
                QVector<QString> graphs, QVector<QString> handOver, const std::vector<qint8> &why, int whyFrom);
    void buildFailed(const Plan &plan, const QString &refusal = QString());
    void hold(const Plan &plan, const QString &why);
    QString holdings() const;
    // "graph" or "vertex", for the texts that name this table.
    QString tableName() const;
    void endReservation();
    // Every stack, for the room the rows of the others may need.
    static void enlist(AnalystWidget *stack, bool in);
    qint64 othersHeld() const;
    void setColumns(const QStringList &names);
    void abortBuild();
    void restartBuild();
    void reportBuild();
    void drop(const QList<Delivery> &deliveries);
    Basis basisNow(const QString &sized, std::unique_ptr<Problem> *copy) const;
    void dropRows(int first, int count);
    void releaseRows();
    void saveList(const QString &caption, const QString &filter, const QVector<QString> &graphs, bool g6);
    void saveFile(const QString &path, const QString &title, const QString &failed, qint64 count,
                  const std::function<bool(QIODevice &, BackgroundSave::Progress &)> &writer);
    void printList(const QVector<QString> &graphs);

    Problem *problem;
    Graph *graph;
    Analyst *analyst;
    ConjectureSettings *settings;
    DataLoader *loader;
    FilterWidget *filter;
    QVector<QString> stored;
    QPushButton *next;
    QPushButton *prev;
    QProgressBar *bar;
    bool filterMode = true;
    QString wd;
    // The graph string that sizes the per-vertex columns: the last graph a
    // load read, kept for every rebuild until the next delivery or a clear;
    // empty for the board graph.
    QString sizedBy;
    // sizedBy before the last delivery, for giving that delivery back.
    QString sizedBeforeDelivery;
    int loaded = 0;
    bool vertexMode;
    QList<Delivery> queued;
    // Deliveries no thread could be made for; they wait for "Add graphs".
    QList<Delivery> held;
    // The loader's round of waiting graphs this stack took last.
    quint64 takenRound = 0;
    // Every stored graph is to be computed again.
    bool fullWanted = false;
    Basis built;
    // The rebuild on worker threads and its plan; a stopped one ends on its own.
    TableBuild *job = nullptr;
    Plan running;
    QTimer *progressTimer;
    QTimer *retryTimer;
    int retries = 0;
    bool buildReported = false;
    bool dropping = false;
    // Rebuilds that reached the table, for telling whether one did.
    int commits = 0;
    QList<BackgroundSave *> saves;
    // One print at a time; it ends on its own.
    QPointer<PrintRun> printing;
};

#endif
