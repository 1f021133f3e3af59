// Problem texts: a refused text leaves the problem as it was; an accepted one
// saves to a text that reads back and saves to the same text.
#include "fuzzkit.h"

#include "problem/problem.h"

using namespace FuzzKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    Graph g(QStringLiteral("fuzz"), false);
    loadReference(g);
    Problem p(&g, QStringLiteral("fuzz"), false);
    const QString before = p.saveString();
    const GraphState graphBefore = capture(g);
    if (!p.openString(latin1(data, size))) {
        if (p.saveString() != before)
            fail("refused problem text changed the problem", input);
        // Linking an argument moves the graph's change counter, so that the
        // items recompute; the graph itself must stay as it was.
        GraphState after = capture(g);
        after.id = graphBefore.id;
        after.bestId = graphBefore.bestId;
        if (after != graphBefore)
            fail("refused problem text changed the graph", input);
        return 0;
    }
    checkProblemRoundTrip(p, "saved problem text refused", "problem text round trip changed the text", input);
    return 0;
}
