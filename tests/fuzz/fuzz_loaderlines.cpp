// Graph lists read by the loader thread, line by line: every line is either
// kept or counted as skipped, and what is kept writes back (as graph strings
// and as graph6) to lists that load to the same graphs.
#include "fuzzkit.h"

#include "analysis/dataloader.h"
#include "analysis/graphlist.h"

#include <QFile>

using namespace FuzzKit;

namespace {

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Loads the list file without a problem (no filter); false when the loader
// refused to start.
bool load(const QString &path, bool g6, QVector<QString> &graphs, int &skipped)
{
    DataLoader loader(nullptr, nullptr, nullptr);
    loader.setDataType(g6 ? QStringLiteral("g6") : QStringLiteral("dqvn3"));
    if (!loader.setFilename(path) || !loader.startLoad())
        return false;
    loader.wait();
    graphs = loader.getGraphs();
    skipped = loader.skippedLines();
    return true;
}

int lineCount(const QByteArray &bytes)
{
    int lines = bytes.count('\n');
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    if (size == 0)
        return 0;
    // The first byte picks the list format.
    const bool g6 = data[0] & 1;
    const QByteArray list = input.mid(1);
    const QString path = tempDir() + QStringLiteral("/list.txt");
    if (!writeAll(path, list))
        fail("cannot write the list", input);
    QVector<QString> graphs;
    int skipped = 0;
    if (!load(path, g6, graphs, skipped))
        fail("loader refused an open list", input);
    if (graphs.size() + skipped != lineCount(list))
        fail("a line was neither kept nor counted as skipped", input);
    for (const QString &s : graphs) {
        Graph g(QStringLiteral("kept"), false);
        if (!g.loadCurrentGraph(s) || g.currentGraphData() != s)
            fail("a kept graph does not read back", input);
    }
    for (const bool asG6 : {false, true}) {
        const QString out = tempDir() + (asG6 ? QStringLiteral("/out.g6") : QStringLiteral("/out.dqvn3"));
        if (!(asG6 ? GraphList::writeG6(out, graphs) : GraphList::writeQvn(out, graphs)))
            fail("graph list not written", input);
        QVector<QString> again;
        int skippedAgain = 0;
        if (!load(out, asG6, again, skippedAgain) || skippedAgain != 0 || again != graphs)
            fail("written graph list does not load to the same graphs", input);
    }
    return 0;
}
