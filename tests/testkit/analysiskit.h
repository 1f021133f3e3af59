#ifndef QVN_TEST_ANALYSISKIT_H
#define QVN_TEST_ANALYSISKIT_H

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "graph/graph.h"
#include "problem/problem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    void add(const QStringList &graphs);
};

} // namespace AnalysisKit

#endif
