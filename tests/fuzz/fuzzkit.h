#ifndef QVN_FUZZKIT_H
#define QVN_FUZZKIT_H

#include "graph/graph.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>

class Problem;

// Shared by the reader fuzz targets: a quiet headless set-up, whole-graph
// state for the "a refused input changes nothing" contract, and a way to stop
// on a broken contract that a fuzzer records as a finding.
namespace FuzzKit {

// Once per process, from LLVMFuzzerInitialize: a core application, fixed random seed, every dialog
// answered "cancelled", Qt's own messages silenced.
void init();

// Prints what broke and the input, then aborts.
[[noreturn]] void fail(const char *what, const QByteArray &input);

// The input as raw bytes, for the failure report.
QByteArray bytes(const uint8_t *data, size_t size);

// The input as the readers see file contents (Latin-1).
QString latin1(const uint8_t *data, size_t size);

// A private directory for the process, removed at exit.
QString tempDir();

// Everything a reader may write in a graph.
struct GraphState {
    int order = 0;
    int id = 0;
    int bestOrder = 0;
    int bestId = 0;
    quint32 rows[QVN_MAX_NODES] = {};
    quint32 bestRows[QVN_MAX_NODES] = {};
    // In place: a state is taken per line read, and heap blocks cost
    // far more than copies under the sanitizers.
    VertexData nodes[QVN_MAX_NODES];

    bool operator==(const GraphState &o) const;
    bool operator!=(const GraphState &o) const { return !(*this == o); }
};
GraphState capture(const Graph &g);

// True when both current graphs have the same order and edges.
bool sameCurrentGraph(const Graph &a, const Graph &b);

// A fixed 6-vertex graph with names and positions, current and best, so a
// reader that writes anything at all shows in the state.
void loadReference(Graph &g);

// Loads the reference graph into g, then read(g): a refusal (false) must
// leave the whole graph state as it was, else fail(refused). The read's result.
template <typename Read>
bool readFromReference(Graph &g, Read read, const char *refused, const QByteArray &input)
{
    loadReference(g);
    const GraphState before = capture(g);
    if (read(g))
        return true;
    if (capture(g) != before)
        fail(refused, input);
    return false;
}

// The saved text of p reads into a fresh problem (else fail(refused)) that
// saves to the same text (else fail(changed)).
void checkProblemRoundTrip(Problem &p, const char *refused, const char *changed, const QByteArray &input);

} // namespace FuzzKit

#endif
