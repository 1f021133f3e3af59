// graph6 strings, through the string reader and the line-by-line stream reader.
#include "fuzzkit.h"

#include <sstream>
#include <string>

using namespace FuzzKit;

namespace {

// Each reading starts from the reference graph in g; again is any graph, read
// over whole. Both are made once per input: making a graph costs more than
// reading one.
void checkWriteBack(const Graph &g, Graph &again, const QByteArray &input)
{
    const QString text = g.g6currentGraphData();
    if (!again.loadg6(text, true))
        fail("written graph6 refused", input);
    if (!sameCurrentGraph(g, again) || again.g6currentGraphData() != text)
        fail("graph6 round trip changed the graph", input);
}

void readString(const QString &s, Graph &g, Graph &again, const QByteArray &input, bool rebuild)
{
    if (readFromReference(g, [&](Graph &r) { return r.loadg6(s, rebuild); }, "refused graph6 string changed the graph",
                          input))
        checkWriteBack(g, again, input);
}

// Every line of the input in turn, as a list file is read; a refused line
// leaves the graph as the previous line made it.
void readStream(const QByteArray &input, Graph &g, Graph &again)
{
    loadReference(g);
    std::istringstream in(std::string(input.constData(), size_t(input.size())));
    // The state only a read line may change: taken again after each one.
    GraphState before = capture(g);
    for (int line = 0; line < 4096 && in.peek() != std::char_traits<char>::eof(); ++line) {
        const std::streampos at = in.tellg();
        if (!g.loadg6(in)) {
            if (capture(g) != before)
                fail("refused graph6 line changed the graph", input);
        } else {
            checkWriteBack(g, again, input);
            before = capture(g);
        }
        if (in.tellg() == at && in.good())
            fail("graph6 stream reader consumed nothing", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    const QString s = latin1(data, size);
    Graph g(QStringLiteral("fuzz"), false);
    Graph again(QStringLiteral("again"), false);
    readString(s, g, again, input, false);
    readString(s, g, again, input, true);
    readStream(input, g, again);
    return 0;
}
