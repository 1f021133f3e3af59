// Graph strings, graph6 strings, edge lists and graph files of Graph.
#include "graph.h"

#include "common/cappedread.h"
#include "common/dialogseam.h"
#include "common/safewrite.h"
#include "common/writefailure.h"
#include "utils.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <cmath>
#include <istream>

namespace {

int pairCount(int n)
{
    return n * (n - 1) / 2;
}

// Characters of the graph6 string of order n: the order and ceil(pairs / 6) groups.
int g6Length(int n)
{
    return 1 + (pairCount(n) + 5) / 6;
}

// A decoded graph, validated and ready to apply; bit j of rows[i] is pair (i, j).
struct Decoded {
    int order = 0;
    quint32 rows[QVN_MAX_NODES] = {};

    void set(int i, int j)
    {
        rows[i] |= 1u << j;
        rows[j] |= 1u << i;
    }
};

// Lines read from files and lists may keep their line end; it is not part of the string.
QString withoutLineEnd(const QString &s)
{
    if (s.endsWith(QLatin1String("\r\n")))
        return s.left(s.size() - 2);
    if (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        return s.left(s.size() - 1);
    return s;
}

// The order in decimal, one blank, then at most n(n-1)/2 bits of the lower triangle
// row by row; missing bits are non-edges and fields after the bits are ignored.
bool decodeGraphString(const QString &text, Decoded &out)
{
    const QString s = withoutLineEnd(text);
    const int blank = s.indexOf(QLatin1Char(' '));
    if (blank <= 0 || blank > 9)
        return false;
    for (int k = 0; k < blank; ++k)
        if (s.at(k) < QLatin1Char('0') || s.at(k) > QLatin1Char('9'))
            return false;
    const int order = s.leftRef(blank).toInt();
    if (order > QVN_MAX_NODES)
        return false;
    const int end = s.indexOf(QLatin1Char(' '), blank + 1);
    const QStringRef bits = s.midRef(blank + 1, end < 0 ? -1 : end - blank - 1);
    if (bits.size() > pairCount(order))
        return false;
    out.order = order;
    int k = 0;
    for (int i = 1; i < order; ++i)
        for (int j = 0; j < i && k < bits.size(); ++j, ++k) {
            const QChar c = bits.at(k);
            if (c == QLatin1Char('1'))
                out.set(i, j);
            else if (c != QLatin1Char('0'))
                return false;
        }
    return true;
}

// nauty's optional header, written straight before the first graph of a
// file (geng -h); lists from the web often carry it.
const QLatin1String graph6Header(">>graph6<<");

// A line of a graph6 list holds one graph, so the header may lead any line;
// it is taken once.
QString withoutGraph6Header(const QString &s)
{
    return s.startsWith(graph6Header) ? s.mid(graph6Header.size()) : s;
}

// graph6 for orders 0..32: exactly the order character and its groups, every
// character within '?'..'~', after an optional header. Padding bits of the
// last group are ignored.
bool decodeGraph6(const QString &text, Decoded &out)
{
    const QString s = withoutGraph6Header(withoutLineEnd(text));
    if (s.isEmpty())
        return false;
    const int order = s.at(0).unicode() - 63;
    if (order < 0 || order > QVN_MAX_NODES || s.size() != g6Length(order))
        return false;
    for (int k = 1; k < s.size(); ++k)
        if (s.at(k).unicode() < 63 || s.at(k).unicode() > 126)
            return false;
    out.order = order;
    int b = 0;
    for (int j = 1; j < order; ++j)
        for (int i = 0; i < j; ++i, ++b) {
            const int group = s.at(1 + b / 6).unicode() - 63;
            if ((group >> (5 - b % 6)) & 1)
                out.set(i, j);
        }
    return true;
}

QString graphString(const GraphSnapshot &g)
{
    QString out = QString::number(g.n) + QLatin1Char(' ');
    out.reserve(out.size() + pairCount(g.n));
    for (int i = 1; i < g.n; ++i)
        for (int j = 0; j < i; ++j)
            out += g.edge(i, j) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// A graph file, parsed and checked before anything reaches the graph.
struct GraphFile {
    int counter = 0;
    QStringList names;
    QVector<QPointF> positions;
    Decoded graph;
};

// Far above any graph file of 32 vertices; keeps a wrong choice (a device, a
// huge file) from filling the memory.
constexpr qint64 maxGraphFileSize = Graph::maxFileSize;

bool parseGraphFile(const QByteArray &bytes, bool withCounter, GraphFile &out)
{
    const int zero = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool ok = false;
    const int order = lines.at(0).toInt(&ok);
    if (!ok || order < 0 || order > QVN_MAX_NODES)
        return false;
    int line = 1;
    if (withCounter) {
        if (lines.size() < 2)
            return false;
        out.counter = lines.at(1).toInt(&ok);
        if (!ok)
            return false;
        line = 2;
    }
    // The vertex lines, then the cell line.
    if (lines.size() < line + order + 1)
        return false;
    for (int v = 0; v < order; ++v) {
        const QStringList fields = lines.at(line + v).split(QLatin1Char('\t'));
        if (fields.size() < 3)
            return false;
        bool okX = false, okY = false;
        const double x = fields.at(1).toDouble(&okX);
        const double y = fields.at(2).toDouble(&okY);
        if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
            return false;
        out.names << fields.at(0);
        out.positions << QPointF(x, y);
    }
    const QStringList cells = lines.at(line + order).split(QLatin1Char('\t'));
    if (cells.size() < order * order)
        return false;
    out.graph.order = order;
    // Only the upper triangle decides; the diagonal and the lower triangle are ignored.
    for (int i = 0; i < order; ++i)
        for (int j = i + 1; j < order; ++j) {
            const int cell = cells.at(i * order + j).toInt(&ok);
            if (!ok)
                return false;
            if (cell != 0)
                out.graph.set(i, j);
        }
    return true;
}

} // namespace

QString Graph::graphData() const
{
    return graphString(bestSnapshot());
}

QString Graph::currentGraphData() const
{
    return graphString(snapshot());
}

void Graph::loadPairs(int order, const quint32 *rows)
{
    {
        QMutexLocker locker(&currentMutex);
        nbNodes.store(order, std::memory_order_relaxed);
        const quint32 inside = lowMask(order);
        // Cells beyond the order and the diagonal stay as they were.
        for (int i = 0; i < order; ++i) {
            const quint32 keep = ~inside | (1u << i);
            adjacency[i] = (adjacency[i] & keep) | (rows[i] & ~keep);
        }
        // One change per pair, as if each pair were added or removed; at least
        // one, so a load of order 0 or 1 still voids every item's value.
        ID.fetch_add(qMax(1, pairCount(order)), std::memory_order_relaxed);
    }
    setExistence(order);
}

bool Graph::loadCurrentGraph(const QString &s)
{
    Decoded d;
    if (!decodeGraphString(s, d))
        return false;
    loadPairs(d.order, d.rows);
    return true;
}

bool Graph::loadqvn(const QString &s, bool rebuild)
{
    Decoded d;
    if (!decodeGraphString(s, d))
        return false;
    if (rebuild) {
        clear();
        best_backup();
        for (int v = 0; v < d.order; ++v)
            addNode();
        best_backup();
    }
    loadPairs(d.order, d.rows);
    best_backup();
    if (rebuild) {
        slot_unselect_all();
        emit signal_best_graph_changed();
    }
    return true;
}

QString Graph::g6currentGraphData() const
{
    const GraphSnapshot g = snapshot();
    QByteArray out;
    out.reserve(g6Length(g.n));
    out.append(char(g.n + 63));
    int group = 0, bits = 0;
    for (int j = 1; j < g.n; ++j)
        for (int i = 0; i < j; ++i) {
            group = (group << 1) | (g.edge(i, j) ? 1 : 0);
            if (++bits == 6) {
                out.append(char(group + 63));
                group = bits = 0;
            }
        }
    if (bits > 0)
        out.append(char((group << (6 - bits)) + 63));
    return QString::fromLatin1(out);
}

bool Graph::loadg6(const QString &s, bool rebuild)
{
    Decoded d;
    if (!decodeGraph6(s, d))
        return false;
    if (rebuild) {
        clear();
        for (int v = 0; v < d.order; ++v)
            addNode();
        // The empty graph of the new order; the caller publishes the edges.
        best_backup();
    }
    loadPairs(d.order, d.rows);
    return true;
}

bool Graph::loadg6(std::istream &in)
{
    // One line, ended by LF, CR, CR LF, a byte 255 or the end of the stream;
    // the whole line is consumed even when it is refused.
    QByteArray line;
    bool tooLong = false;
    int c = in.get();
    while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r' && c != 255) {
        if (line.size() < graph6Header.size() + g6Length(QVN_MAX_NODES))
            line.append(char(c));
        else
            tooLong = true;
        c = in.get();
    }
    if (c == '\r' && in.peek() == '\n')
        in.get();
    Decoded d;
    if (tooLong || !decodeGraph6(QString::fromLatin1(line), d))
        return false;
    clear();
    for (int v = 0; v < d.order; ++v)
        addNode();
    loadPairs(d.order, d.rows);
    return true;
}

bool Graph::export_graph(const QString &path, QString *why)
{
    const GraphSnapshot g = snapshot();
    QByteArray text("FROM\tTO\n");
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.edge(i, j))
                text += QByteArray::number(i) + '\t' + QByteArray::number(j) + '\n';
    return SafeWrite::write(path, text, why);
}

void Graph::slot_export_graph()
{
    QVN_ASSERT_GUI_THREAD();
    const QString file = DialogSeam::getSaveFileName(nullptr, QStringLiteral("Export graph as"), WD,
                                                     QStringLiteral("*.edgelist"));
    if (file.isEmpty())
        return;
    QString why;
    if (export_graph(file, &why))
        setWD(QFileInfo(file).absolutePath());
    else
        DialogSeam::warning(nullptr, QStringLiteral("Warning"),
                            WriteFailure::message(QStringLiteral("Failed to export graph."), file, why));
}

QByteArray Graph::graphFileText(bool withCounter) const
{
    // The best graph as a whole: its order, its vertex lines and its matrix.
    QMutexLocker locker(&bestMutex);
    const int n = bestNbNodes.load(std::memory_order_relaxed);
    QString text = QString::number(n) + QLatin1Char('\n');
    if (withCounter)
        text += QString::number(ID.load(std::memory_order_relaxed)) + QLatin1Char('\n');
    for (int i = 0; i < n; ++i)
        text += nodes[i].name + QLatin1Char('\t') + QString::number(nodes[i].x, 'g', 6) + QLatin1Char('\t')
                + QString::number(nodes[i].y, 'g', 6) + QLatin1Char('\n');
    // A cell set on one side only is still an edge: write the matrix symmetric,
    // so a reader that takes the upper triangle gets every edge.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const bool on = i != j && (((bestAdjacency[i] >> j) | (bestAdjacency[j] >> i)) & 1u);
            text += on ? QLatin1String("1\t") : QLatin1String("0\t");
        }
    return text.toLatin1();
}

bool Graph::save(const QString &path, QString *why)
{
    return SafeWrite::write(path, graphFileText(false), why);
}

void Graph::slot_save()
{
    QVN_ASSERT_GUI_THREAD();
    const QString file = DialogSeam::getSaveFileName(nullptr, QStringLiteral("Save graph as"), WD,
                                                     QStringLiteral("*.gqvn3"));
    if (file.isEmpty())
        return;
    QString why;
    if (save(file, &why))
        setWD(QFileInfo(file).absolutePath());
    else
        DialogSeam::warning(nullptr, QStringLiteral("Warning"),
                            WriteFailure::message(QStringLiteral("Failed to save graph."), file, why));
}

bool Graph::readGraphFile(const QString &path, bool autosaveLayout)
{
    // Read at most one byte past the cap, but never reserve the whole cap for
    // a small file (a 16 MiB buffer per open made every open slow).
    QByteArray bytes;
    switch (CappedRead::read(path, maxGraphFileSize, bytes)) {
    case CappedRead::Read:
        return readGraphBytes(bytes, autosaveLayout);
    case CappedRead::TooLarge:
        qWarning("ERROR IN FILE FORMAT");
        return false;
    default:
        if (!autosaveLayout)
            DialogSeam::warning(nullptr, QStringLiteral("Opening"), QStringLiteral("Cannot open graph"));
        return false;
    }
}

bool Graph::readGraphBytes(const QByteArray &bytes, bool autosaveLayout)
{
    GraphFile parsed;
    if (!parseGraphFile(bytes, autosaveLayout, parsed)) {
        qWarning("ERROR IN FILE FORMAT");
        return false;
    }

    const int order = parsed.graph.order;
    clear();
    best_backup();
    if (autosaveLayout) {
        ID.store(parsed.counter, std::memory_order_relaxed);
    } else {
        emit signal_console(QStringLiteral("Graph:") + QString::number(order), false, 1, QColor(Qt::gray));
        // A fresh counter, so that every item recomputes.
        ID.store(qvn_rand(1000000), std::memory_order_relaxed);
    }
    for (int v = 0; v < order; ++v)
        addNode();
    for (int v = 0; v < order; ++v) {
        setNodeName(v, parsed.names.at(v));
        setNodePosition(v, parsed.positions.at(v).x(), parsed.positions.at(v).y());
    }
    loadPairs(order, parsed.graph.rows);
    ID.fetch_add(1, std::memory_order_relaxed);
    changeBest();
    return true;
}

bool Graph::open(const QString &path)
{
    return readGraphFile(path, false);
}

void Graph::slot_open()
{
    QVN_ASSERT_GUI_THREAD();
    const QString file = DialogSeam::getOpenFileName(nullptr, QStringLiteral("Choose graph to load"), WD,
                                                     QStringLiteral("*.gqvn3"));
    if (file.isEmpty())
        return;
    if (open(file))
        setWD(QFileInfo(file).absolutePath());
    else
        DialogSeam::warning(nullptr, QStringLiteral("Warning"), QStringLiteral("Failed to load graph."));
    update_display();
}

QString Graph::autosavePath(const QString &dir)
{
    return dir.isEmpty() ? QStringLiteral(".qvngr") : dir + QStringLiteral("/.qvngr");
}

bool Graph::writeAutosave(const QString &dir) const
{
    return SafeWrite::write(autosavePath(dir), graphFileText(true));
}

void Graph::autosave()
{
    // Level 0: the console shows it, like the white board's own report.
    if (!writeAutosave(autosaveDir))
        emit signal_console(QStringLiteral("Unable to write the autosave file ") + autosavePath(autosaveDir), false,
                            0, QColor(Qt::red));
}

bool Graph::autoload()
{
    return readGraphFile(autosavePath(autosaveDir), true);
}

bool Graph::loadAutosaveText(const QByteArray &bytes)
{
    return bytes.size() <= maxGraphFileSize && readGraphBytes(bytes, true);
}

QStringList Graph::buildInitGraphs(int n)
{
    QStringList out;
    if (n < 0 || n > QVN_MAX_NODES)
        return out;
    clear();
    // The order is set directly: the vertex flags stay as clear() left them.
    nbNodes.store(n, std::memory_order_relaxed);
    const auto setAll = [this, n](bool on) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                on ? addEdge(i, j) : remEdge(i, j);
    };
    setAll(true);
    out << currentGraphData();
    // Complete split graphs: the independent set grows to 0..i.
    for (int i = 1; i <= n - 2; ++i) {
        for (int j = 0; j < i; ++j)
            remEdge(i, j);
        out << currentGraphData();
    }
    setAll(false);
    for (int i = 0; i + 1 < n; ++i)
        addEdge(i, i + 1);
    out << currentGraphData();
    addEdge(0, n - 1);
    out << currentGraphData();
    for (int size = 2;; ++size) {
        setAll(false);
        for (int i = 0; i < size; ++i)
            for (int j = size; j < n; ++j)
                addEdge(i, j);
        out << currentGraphData();
        if (size > n / 2)
            break;
    }
    // Brooms: the star 0-(1..j) with the handle j-(j+1)-...-(n-1).
    for (int j = 3; j <= n - 3; ++j) {
        setAll(false);
        for (int l = 1; l <= j; ++l)
            addEdge(0, l);
        for (int l = j; l + 1 < n; ++l)
            addEdge(l, l + 1);
        out << currentGraphData();
    }
    return out;
}
