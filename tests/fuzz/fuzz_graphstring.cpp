// Graph strings, read as the current graph and as a whole new graph.
#include "fuzzkit.h"

using namespace FuzzKit;

namespace {

// An accepted string must write back to a text that reads to the same graph.
void checkWriteBack(const Graph &g, const QByteArray &input)
{
    const QString text = g.currentGraphData();
    Graph again(QStringLiteral("again"), false);
    if (!again.loadCurrentGraph(text))
        fail("written graph string refused", input);
    if (!sameCurrentGraph(g, again) || again.currentGraphData() != text)
        fail("graph string round trip changed the graph", input);
}

void readWith(const QString &s, const QByteArray &input, int mode)
{
    Graph g(QStringLiteral("fuzz"), false);
    loadReference(g);
    const GraphState before = capture(g);
    bool ok = false;
    switch (mode) {
    case 0: ok = g.loadCurrentGraph(s); break;
    case 1: ok = g.loadqvn(s, false); break;
    default: ok = g.loadqvn(s, true); break;
    }
    if (!ok) {
        if (capture(g) != before)
            fail("refused graph string changed the graph", input);
        return;
    }
    checkWriteBack(g, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QString s = latin1(data, size);
    for (int mode = 0; mode < 3; ++mode)
        readWith(s, input, mode);
    return 0;
}
