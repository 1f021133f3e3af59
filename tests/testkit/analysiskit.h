#ifndef QVN_TEST_ANALYSISKIT_H
#define QVN_TEST_ANALYSISKIT_H

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/tableprogress.h"
#include "common/progressbar.h"
#include "graph/graph.h"
#include "problem/problem.h"

#include <QByteArray>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>

namespace AnalysisKit {

// A headless problem on `graph` with the keywords as invariants marked for
// the report, a trailing "*" marking one also for vertex rows ("DEGREES*");
// `connected` adds the constraint CONNECTED.
Problem *reportProblem(Graph *graph, const QStringList &keywords, bool connected);

// Writes the bytes to the file; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

QByteArray readFile(const QString &path);

// Waits for the load a stack started to end, then lets every stack take its
// graphs (their slots are queued to this thread). The loader signals from its
// own thread, often before anyone could wait for the signal, so this waits
// for the thread instead. False when the load does not end in time.
bool finishLoad(DataLoader &loader);

// Holds a load on the loader's thread at its first progress report (with
// `underWay`, the first past the start and short of the end) until the load
// is asked to stop: slot_cancel, or the loader deleted. A test that must act
// while a load runs waits for reached() and knows it still runs.
class LoadGate
{
public:
    LoadGate(DataLoader &loader, bool underWay);
    // False when the load was never held: it ended first, or hung.
    bool reached();

private:
    struct State {
        QSemaphore arrived;
        std::atomic<bool> taken{false};
    };
    // Shared with the loader's thread, which may outlive the gate.
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Lets the event loop run until none of the stacks is rebuilding on worker
// threads. False when they do not end in time.
bool finishBuilds(const QVector<AnalystWidget *> &stacks);

// A table as text, row by row: graph number, values, and the statistics
// rows as shown, for comparing two tables whole.
QStringList tableText(const Analyst *table);

// One analyst stack on its own board graph, problem (see reportProblem, with
// CONNECTED), loader, row filters and conjecture settings.
struct Stack {
    Graph board{QStringLiteral("board"), false};
    std::unique_ptr<Problem> problem;
    DataLoader loader;
    FilterWidget filter;
    ConjectureSettings settings;
    AnalystWidget widget;
    Stack(const QStringList &reports, bool vertex);
    Analyst *table() const { return widget.getAnalyst(); }
    // Adds the graphs one by one, then waits for the rebuild.
    void add(const QStringList &graphs);
    // Lets the event loop run until the rebuild on worker threads has ended.
    bool settle() { return finishBuilds({&widget}); }
};

// Both stacks of a workspace on one board problem (see reportProblem, with
// CONNECTED) and one loader reading graph strings, with the progress window
// ("Loading graphs...") and its stage for the rebuilds, as the workspace
// makes them.
struct Session {
    Graph board{QStringLiteral("board"), false};
    std::unique_ptr<Problem> problem;
    ProgressBar window;
    DataLoader loader;
    FilterWidget graphFilter;
    FilterWidget vertexFilter;
    AnalystWidget graphs;
    AnalystWidget vertices;
    std::unique_ptr<TableProgress> progress;
    explicit Session(const QStringList &reports);
    ~Session();
    // Hands the graphs over as a search does and lets both stacks take them.
    void search(const QStringList &found);
    // Reads the list in the loader's thread, then hands its end to the stacks
    // and the progress stage only: a rebuild it starts is still running after.
    bool load(const QString &path);
    bool settle() { return finishBuilds({&graphs, &vertices}); }
    // Stored graphs and tables of both stacks, and the loader's list.
    QStringList state() const;
};

} // namespace AnalysisKit

#endif
