/*
 * Guards the numeric results of many items against change by hashing them. For each keyword one
 * item is run over a reproducible sequence of graphs, once plain and once complemented, and error
 * flag, shape and value bits of every outcome go into a 64-bit fingerprint that is compared with a
 * recorded one. The recorded numbers depend on the generator, the order of its draws, the graph
 * count and the order in which results are hashed, so changing one of these means recording the
 * table again.
 */
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "itemkit.h"

#include <QtTest>

#include <cstring>
#include <memory>

// Every item that reads the graph without a spectrum, on a fixed sequence of
// random graphs of orders 0..32 with and without the complement option: a
// fingerprint of its error flags, shapes and value bits must equal the one the
// same item gave before its graph reads were rewritten on bit rows. Any change
// of a value, even in the last bit of a floating sum, changes the fingerprint.
class TestValueFingerprints : public QObject
{
    Q_OBJECT
private slots:
    void sameBits_data();
    void sameBits();
};

namespace {

// Ten rounds of the 33 orders 0 to 32, each round with other seeds and so other edges.
constexpr int GRAPHS = 330;

// A fixed generator, so the graphs never depend on the library's own.
struct SplitMix {
    quint64 state;
    quint64 next()
    {
        // The state moves on by a fixed step and only a mixed copy is returned. Unsigned overflow
        // wraps modulo 2^64 by the language rules, so the sequence is the same on every platform.
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// Graph k: order k mod 33, a density of its own; some pairs are set through
// one raw cell only (toggleEdge), which every read must take as an edge.
void buildGraph(Graph &g, int k)
{
    // The seed depends on k alone (17 for k = 0, 7936 for k = 1), so graph k can be rebuilt
    // without building those before it.
    SplitMix r{quint64(k) * 7919u + 17u};
    const int n = k % 33;
    // The density runs from 0 to 100. At 0 no pair passes the test below, since a draw is never
    // under 0; at 100 every pair does, since draws end at 99.
    const quint64 density = r.next() % 101;
    // The caller passes the same graph each time, so the nodes of the previous one must go first.
    g.clear();
    for (int v = 0; v < n; ++v)
        g.addNode();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (r.next() % 100 >= density)
                continue;
            // This second draw is made only for pairs that become edges. Moving it before the
            // density test would shift all later draws and change the graphs.
            switch (r.next() % 4) {
            case 0: g.toggleEdge(i, j); break;
            case 1: g.toggleEdge(j, i); break;
            default: g.addEdge(i, j); break;
            }
        }
}

// Each byte is xored in and then multiplied through, so the result depends on the order of the
// values and not just on which ones occur.
struct Fingerprint {
    quint64 h = 1469598103934665603ull;
    void add(quint64 x)
    {
        // Bytes are taken from the lowest up by shifting, which makes the result independent of
        // the byte order of the machine.
        for (int b = 0; b < 8; ++b) {
            h ^= (x >> (8 * b)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void add(double x)
    {
        // Hashing the bit pattern tells 0.0 from -0.0, which a comparison with == would not. The
        // quint64 argument then selects the integer overload.
        quint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        add(bits);
    }
};

quint64 fingerprint(const char *keyword, bool complement)
{
    // An unknown keyword gives 0, which matches no recorded fingerprint, so the row fails instead
    // of reading a null item.
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(keyword, false));
    if (!item)
        return 0;
    Graph g(QStringLiteral("fingerprint"), false);
    Fingerprint f;
    // One item and one graph object serve the whole sequence, so a result left over from an
    // earlier graph would also change the fingerprint.
    for (int k = 0; k < GRAPHS; ++k) {
        buildGraph(g, k);
        const ItemKit::Outcome out = ItemKit::computeOn(*item, g, complement);
        // The cast is needed: a bool or int would convert equally well to quint64 and to double,
        // and the call would be ambiguous.
        f.add(quint64(out.error));
        // Rows go in the upper half and columns in the lower, so a 2 x 3 result differs from a 3 x
        // 2 one with the same terms.
        f.add(quint64(out.rows) << 32 | quint64(out.cols));
        for (const QVector<double> &row : out.value)
            for (double x : row)
                f.add(x);
    }
    // The graph is declared after the item and is therefore destroyed first, so the item is
    // detached from it here.
    item->setGraph(nullptr);
    return f.h;
}

} // namespace

void TestValueFingerprints::sameBits_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<quint64>("plain");
    QTest::addColumn<quint64>("complemented");
    struct Row {
        const char *keyword;
        quint64 plain;
        quint64 complemented;
    };
    // Recorded from the items as they were before reading bit rows.
    static const Row rows[] = {
        {"ORDER", 0xcb796bc5f4488d33ull, 0xcb796bc5f4488d33ull},
        {"SIZE", 0x4415db6efcb5823full, 0x86ab6345ab515ec3ull},
        {"DEGMAX", 0xca43687914798b43ull, 0x0f3bbf31cca973d9ull},
        {"DEGMIN", 0xcf0f0f5b12d00f68ull, 0x87987c40f37054c0ull},
        {"DEGREES", 0x8fffa126f88ae16bull, 0xb17928ab926c007eull},
        {"PENDING", 0x0f2653dcebb494e4ull, 0x8f129692671ec4e3ull},
        {"KCHERRIES", 0x4850246931bb38a6ull, 0xd64870a4c722fdfbull},
        {"DENSITY", 0xaa9b36c76f695f34ull, 0x93cded86fd84d0f2ull},
        {"PLATT", 0x958d9f0d97f07fe5ull, 0x435219818802f303ull},
        {"RANDIC", 0xdd94bd6c3c5e89d2ull, 0x91a3b930303994dcull},
        {"ZAGREBM1", 0xc568ab5698eb555eull, 0xe1785256383f8305ull},
        {"ZAGREBM2", 0x2313daf594c12dbeull, 0x6d331375d9d2e255ull},
        {"GA", 0xd22df396bcce21b5ull, 0xf0dbaaca0a56567full},
        {"ABC", 0x181db5cd4b3173bdull, 0xac3339fd8c43f3d5ull},
        {"IRRDIV", 0x1e590e72dab64bbdull, 0x2416073bdf133295ull},
        {"IRRMULT", 0xd98549257fd338a3ull, 0xe602f6f686056720ull},
        {"TRIANGLES", 0xdaa0e0892d34ad76ull, 0xd826d9eea76aa584ull},
        {"K4", 0x2693aa55b73d9cdbull, 0x1f446fe175a7a96bull},
        {"CLAWS", 0x73fcc16db584f717ull, 0xeaafd287efac4cbaull},
        {"CLUSCOEF", 0xef9643a9665c538dull, 0x162de0f2c98b96a7ull},
        {"GCLUSCOEF", 0x31afc142b11aaa7cull, 0xd3254db5393d1311ull},
        {"ADJACENCY", 0x4b55ed6299bdc5c3ull, 0xede9b649fc22d9a3ull},
        {"LAPLACIAN", 0x0ba2b5fa201c6bb7ull, 0x8872957c48d49b62ull},
        {"SLLAPLACIAN", 0xb77552b087f773b7ull, 0xb5259085a0f74362ull},
        {"NLAPLACIAN", 0x94ecb29d3e6355bfull, 0x82f30a4124cadf9bull},
        {"MODULARITY", 0x83223f91a789de7aull, 0x76b02ca47cea5174ull},
        {"COMNEIGH", 0xe01cdf03dee0d41bull, 0xd23fb5db80fa3a9bull},
        {"IDENTITY", 0x9ab260c5f3619283ull, 0x9ab260c5f3619283ull},
        {"ONEMAT", 0x33bbd74e76a6a883ull, 0x33bbd74e76a6a883ull},
        {"ONEVEC", 0xf88af40244ecac43ull, 0xf88af40244ecac43ull},
        {"NUMERO", 0xcb209a0b18d46e93ull, 0xcb209a0b18d46e93ull},
        {"CATERPILLAR", 0x482dea9329b20d02ull, 0x41c3b7949dbb9822ull},
        {"COMET", 0x84a7865ed498753bull, 0x7e40983c3631daa2ull},
        {"LOBSTER", 0x482dea9329b20d02ull, 0x41c3b7949dbb9822ull},
        {"PATH", 0x3f5e5a4f59129522ull, 0x41c3b7949dbb9822ull},
        {"SPIDER", 0x2264d99b0d012b5bull, 0xa024e16c0ff50adbull},
        {"STAR", 0x1207f910fffe4b5bull, 0x41c3b7949dbb9822ull},
        {"TREE", 0x482dea9329b20d02ull, 0x41c3b7949dbb9822ull},
        {"TWIN", 0x1bfce846e0435123ull, 0x1bfce846e0435123ull},
        {"CONNECTED", 0x8cda25110d905e66ull, 0x573cb81b01ff2ebaull},
        {"BICONNECTED", 0x4f8c44f644fb589full, 0x3853899c9ca20bf6ull},
        {"DEGMAXLEQ", 0x85cb650f0965c9c3ull, 0x85cb650f0965c9c3ull},
        {"MAXDIAMETER", 0x85cb650f0965c9c3ull, 0x85cb650f0965c9c3ull},
    };
    // The keyword names the row, so a single item can be run from the command line.
    for (const Row &r : rows)
        QTest::newRow(r.keyword) << QString::fromLatin1(r.keyword) << r.plain << r.complemented;
}

void TestValueFingerprints::sameBits()
{
    QFETCH(QString, keyword);
    QFETCH(quint64, plain);
    QFETCH(quint64, complemented);
    // Kept in a variable because constData() points into it, and the pointer is used until the end
    // of the test.
    const QByteArray k = keyword.toLatin1();
    const quint64 gotPlain = fingerprint(k.constData(), false);
    const quint64 gotComplemented = fingerprint(k.constData(), true);
    // Prints both values in the form of a table row before the first comparison can end the test.
    // Otherwise a wrong plain value would hide the complemented one.
    if (gotPlain != plain || gotComplemented != complemented)
        qWarning("{\"%s\", 0x%016llxull, 0x%016llxull},", k.constData(), (unsigned long long)gotPlain,
                 (unsigned long long)gotComplemented);
    QCOMPARE(gotPlain, plain);
    QCOMPARE(gotComplemented, complemented);
}

// No GUI application is created, which fits items that are all made without a display.
QTEST_GUILESS_MAIN(TestValueFingerprints)
#include "tst_valuefingerprints.moc"
