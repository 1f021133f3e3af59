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
    const auto read = [&](Graph &r) {
        switch (mode) {
        case 0: return r.loadCurrentGraph(s);
        case 1: return r.loadqvn(s, false);
        default: return r.loadqvn(s, true);
        }
    };
    if (readFromReference(g, read, "refused graph string changed the graph", input))
        checkWriteBack(g, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    const QString s = latin1(data, size);
    for (int mode = 0; mode < 3; ++mode)
        readWith(s, input, mode);
    return 0;
}
