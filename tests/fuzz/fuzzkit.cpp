/*
 * Gives the reader targets a repeatable process and the parts of one check: put a known graph in
 * place, capture its state, run a reader, capture again and compare. A state covers the current
 * and the best graph, their ids and every vertex slot, so a write outside the current order shows
 * as well. The round-trip helpers compare less: just order and edges, or just the saved text. A
 * mismatch ends in an abort, so a target needs no error path after a failed check.
 */
#include "fuzzkit.h"

#include "common/dialogseam.h"
#include "graph/utils.h"
#include "problem/problem.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Drops the text only: Qt still aborts on a fatal message once the handler returns.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// With == a NaN would differ from itself and -0.0 would pass for 0.0; comparing bits avoids both.
bool sameVertex(const VertexData &a, const VertexData &b)
{
    // Positions compared as bits: NaN must never be written by a reader.
    return a.name == b.name && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0
        && std::memcmp(&a.z, &b.z, sizeof a.z) == 0 && a.exists == b.exists && a.visible == b.visible
        && a.colorIndex == b.colorIndex && a.label == b.label && a.hilighted == b.hilighted
        && a.selected == b.selected;
}

} // namespace

namespace FuzzKit {

void init()
{
    // Never destroyed: Qt's own statics may be gone by the time static
    // destructors of this file would run.
    static QCoreApplication *app = nullptr;
    if (app)
        return;
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // must outlast this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QCoreApplication(argc, argv);
    qInstallMessageHandler(quietMessages);
    // A fixed seed makes a recorded input replay with the same random numbers.
    qvn_srand(12345);
    DialogSeam::setHandler([](const DialogSeam::Request &) { return DialogSeam::Answer(); });
}

// Percent encoding keeps unprintable bytes readable in the log, and the input can be decoded from
// it again.
void fail(const char *what, const QByteArray &input)
{
    std::fprintf(stderr, "contract broken: %s\ninput (%d bytes): %s\n", what, int(input.size()),
                 input.toPercentEncoding().constData());
    std::abort();
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// The explicit length keeps embedded zero bytes; each byte becomes one character from 0 to 255.
QString latin1(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
}

// The folder is made on the first call and its path stays the same after that, so files of one
// input remain for the next. An abort skips static destructors and leaves the folder behind.
QString tempDir()
{
    // In memory where the system has it: file writes sync to disk, which
    // would make the file readers' targets slow for no gain.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/qvnfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qvnfuzz-XXXXXX"));
    return dir.path();
}

// Whole arrays are compared, whatever the order, which works because capture fills the rows past
// the order with 0.
bool GraphState::operator==(const GraphState &o) const
{
    if (order != o.order || id != o.id || bestOrder != o.bestOrder || bestId != o.bestId)
        return false;
    if (std::memcmp(rows, o.rows, sizeof rows) != 0 || std::memcmp(bestRows, o.bestRows, sizeof bestRows) != 0)
        return false;
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        if (!sameVertex(nodes[i], o.nodes[i]))
            return false;
    return true;
}

GraphState capture(const Graph &g)
{
    GraphState s;
    const GraphSnapshot cur = g.snapshot();
    const GraphSnapshot best = g.bestSnapshot();
    s.order = cur.n;
    s.id = g.getID();
    s.bestOrder = best.n;
    s.bestId = g.getBestID();
    for (int i = 0; i < QVN_MAX_NODES; ++i) {
        s.rows[i] = i < cur.n ? cur.neighbours(i) : 0;
        s.bestRows[i] = i < best.n ? best.neighbours(i) : 0;
        s.nodes[i] = g.node(i);
    }
    return s;
}

// Rows are compared vertex by vertex, so isomorphic graphs with different numbering count as
// different. Names, positions, ids and the best graph are ignored.
bool sameCurrentGraph(const Graph &a, const Graph &b)
{
    const GraphSnapshot x = a.snapshot();
    const GraphSnapshot y = b.snapshot();
    if (x.n != y.n)
        return false;
    for (int i = 0; i < x.n; ++i)
        if (x.neighbours(i) != y.neighbours(i))
            return false;
    return true;
}

// Six vertices have 6 * 5 / 2 = 15 pairs, the length of the string. Each vertex gets its own name
// and place, such as v2 at (20, 3), so a swap or reset shows. A failure here aborts directly, as
// no input is to blame.
void loadReference(Graph &g)
{
    // The house graph with a pendant vertex.
    if (!g.loadqvn(QStringLiteral("6 110101001100010"), true))
        std::abort();
    g.best_backup();
    for (int i = 0; i < 6; ++i) {
        g.setNodeName(i, QStringLiteral("v%1").arg(i));
        g.setNodePosition(i, 10.0 * i, 5.0 - i);
    }
}

// The second problem gets its own new graph, so nothing but the text can carry over from p.
void checkProblemRoundTrip(Problem &p, const char *refused, const char *changed, const QByteArray &input)
{
    const QString saved = p.saveString();
    Graph h(QStringLiteral("again"), false);
    Problem again(&h, QStringLiteral("again"), false);
    if (!again.openString(saved))
        fail(refused, input);
    if (again.saveString() != saved)
        fail(changed, input);
}

} // namespace FuzzKit

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzKit::init();
    return 0;
}
