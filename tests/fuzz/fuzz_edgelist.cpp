// Edge-list export: any graph the bytes describe writes a list that holds
// exactly its edges, each once, smaller vertex first.
#include "fuzzkit.h"

#include <QFile>

using namespace FuzzKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    if (size == 0)
        return 0;
    // First byte: the order; then one bit per vertex pair, missing bits 0.
    const int n = data[0] % (QVN_MAX_NODES + 1);
    // Bits are taken low bit first after the order byte. Order 4 has six pairs, so a second byte
    // of 0x05 gives "101000". Which pair a character stands for does not matter, as the expected
    // edges come from the loaded graph.
    QString bits;
    size_t bit = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j, ++bit) {
            const size_t byte = 1 + bit / 8;
            bits += (byte < size && (data[byte] >> (bit % 8)) & 1) ? QLatin1Char('1') : QLatin1Char('0');
        }
    Graph g(QStringLiteral("fuzz"), false);
    if (!g.loadqvn(QString::number(n) + QLatin1Char(' ') + bits, true))
        fail("graph string of the right length refused", input);

    const QString path = tempDir() + QStringLiteral("/edges.txt");
    if (!g.export_graph(path))
        fail("edge list not written", input);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("edge list not readable", input);
    // Text ending in a line feed splits into an extra empty last item, so a graph without edges
    // gives exactly two items.
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2 || lines.first() != "FROM\tTO" || !lines.last().isEmpty())
        fail("edge list header or last line end wrong", input);

    quint32 seen[QVN_MAX_NODES] = {};
    const GraphSnapshot s = g.snapshot();
    int edges = 0;
    for (int k = 1; k + 1 < lines.size(); ++k) {
        const QList<QByteArray> cells = lines[k].split('\t');
        bool ok1 = false;
        bool ok2 = false;
        // value() yields an empty array for a missing cell, so a short line fails the conversion
        // instead of indexing past the end.
        const int i = cells.value(0).toInt(&ok1);
        const int j = cells.value(1).toInt(&ok2);
        if (cells.size() != 2 || !ok1 || !ok2 || i < 0 || i >= j || j >= n)
            fail("malformed edge line", input);
        // Reached only with 0 <= i < j < n, which keeps the index into seen and the shift in
        // range.
        if (!s.edge(i, j) || (seen[i] >> j) & 1u)
            fail("edge list holds a non-edge or an edge twice", input);
        seen[i] |= 1u << j;
        ++edges;
    }
    int expected = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            expected += s.edge(i, j);
    // Each counted line was a distinct edge of the graph, so equal totals leave none missing.
    if (edges != expected)
        fail("edge list misses edges", input);
    return 0;
}
