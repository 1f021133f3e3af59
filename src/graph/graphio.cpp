// Graph strings, graph6 strings, edge lists and graph files of Graph.
#include "graph.h"

#include "common/cappedread.h"
#include "common/dialogseam.h"
#include "common/safewrite.h"
#include "common/textfile.h"
#include "common/writefailure.h"
#include "utils.h"

#include <QDir>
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
    return TextFile::withoutLineEnd(s);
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

QString tooManyVertices(const QString &order)
{
    return QStringLiteral("it holds a graph of %1 vertices, more than the %2 this build takes")
        .arg(order)
        .arg(QVN_MAX_NODES);
}

// The graph file's first line, the order; a graph file holds at most 32 vertices.
bool readOrder(const QString &line, int &order, QString &why)
{
    const QString digits = line.trimmed();
    bool ok = false;
    order = digits.toInt(&ok);
    if (ok && order >= 0 && order <= QVN_MAX_NODES)
        return true;
    // Too many digits for a number are still a count of vertices.
    bool count = !digits.isEmpty();
    for (const QChar c : digits)
        count = count && c.isDigit();
    why = count ? tooManyVertices(digits.size() > 30 ? digits.left(30) + QStringLiteral("...") : digits)
                : QStringLiteral("its first line, %1, is not a number of vertices").arg(TextFile::quoted(line));
    return false;
}

// A byte order mark and CR LF line ends read as if absent; `why` says in
// words what is wrong with a file that does not read.
bool parseGraphFile(const QByteArray &file, bool withCounter, GraphFile &out, QString &why)
{
    const QByteArray bytes = TextFile::withoutMark(file);
    if (bytes.isEmpty()) {
        why = QStringLiteral("it is empty");
        return false;
    }
    const int zero = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Said for a file that is no text at all, whatever its first bytes read as.
    const QString notText = TextFile::notText(bytes);
    const auto fail = [&why, &notText](const QString &reason) {
        why = notText.isEmpty() ? reason : notText;
        return false;
    };
    int order = 0;
    QString orderWhy;
    if (!readOrder(lines.at(0), order, orderWhy))
        return fail(orderWhy);
    bool ok = false;
    int line = 1;
    if (withCounter) {
        if (lines.size() < 2)
            return fail(QStringLiteral("it ends after its first line: the file is cut short"));
        out.counter = lines.at(1).toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("its second line, %1, is not a change counter").arg(TextFile::quoted(lines.at(1))));
        line = 2;
    }
    // The vertex lines, then the cell line.
    if (lines.size() < line + order + 1)
        return fail(QStringLiteral("it ends at line %1, before its %2 vertex lines and the adjacency line: the file "
                                   "is cut short")
                        .arg(lines.last().isEmpty() ? lines.size() - 1 : lines.size())
                        .arg(order));
    for (int v = 0; v < order; ++v) {
        const int number = line + v + 1;
        const QStringList fields = lines.at(line + v).split(QLatin1Char('\t'));
        if (fields.size() < 3)
            return fail(QStringLiteral("line %1, %2, is not a vertex line (a name, x and y, separated by tabs)")
                            .arg(number)
                            .arg(TextFile::quoted(lines.at(line + v))));
        double position[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k) {
            const QString field = fields.at(1 + k);
            position[k] = field.toDouble(&ok);
            if (!ok || !std::isfinite(position[k]))
                return fail(QStringLiteral("line %1: the position %2 is not a number%3")
                                .arg(number)
                                .arg(TextFile::quoted(field))
                                .arg(field.contains(QLatin1Char(',')) ? QStringLiteral(" (a decimal point is expected, "
                                                                                       "not a comma)")
                                                                      : QString()));
        }
        out.names << fields.at(0);
        out.positions << QPointF(position[0], position[1]);
    }
    const int cellLine = line + order;
    const QStringList cells = lines.at(cellLine).split(QLatin1Char('\t'));
    if (cells.size() < order * order)
        return fail(QStringLiteral("its adjacency line (line %1) holds %2 of the %3 entries of a graph of %4 vertices: "
                                   "the file is cut short")
                        .arg(cellLine + 1)
                        .arg(cells.last().isEmpty() ? cells.size() - 1 : cells.size())
                        .arg(order * order)
                        .arg(order));
    out.graph.order = order;
    // Only the upper triangle decides; the diagonal and the lower triangle are ignored.
    for (int i = 0; i < order; ++i)
        for (int j = i + 1; j < order; ++j) {
            const QString &entry = cells.at(i * order + j);
            const int cell = entry.toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("its adjacency line (line %1): entry %2, %3, is not a number")
                                .arg(cellLine + 1)
                                .arg(i * order + j + 1)
                                .arg(TextFile::quoted(entry)));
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

bool Graph::readGraphFile(const QString &path, bool autosaveLayout, QString *why)
{
    // Read at most one byte past the cap, but never reserve the whole cap for
    // a small file (a 16 MiB buffer per open made every open slow).
    QByteArray bytes;
    QString reason;
    switch (CappedRead::read(path, maxGraphFileSize, bytes, &reason)) {
    case CappedRead::Read:
        return readGraphBytes(bytes, autosaveLayout, why);
    case CappedRead::TooLarge:
        qWarning("ERROR IN FILE FORMAT");
        break;
    default:
        if (!autosaveLayout)
            DialogSeam::warning(nullptr, QStringLiteral("Opening"),
                                QStringLiteral("Cannot open graph ") + QDir::toNativeSeparators(path)
                                    + QStringLiteral(": ") + reason + QLatin1Char('.'));
        break;
    }
    if (why)
        *why = reason;
    return false;
}

bool Graph::readGraphBytes(const QByteArray &bytes, bool autosaveLayout, QString *why)
{
    GraphFile parsed;
    QString reason;
    if (!parseGraphFile(bytes, autosaveLayout, parsed, reason)) {
        qWarning("ERROR IN FILE FORMAT");
        if (why)
            *why = reason;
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

bool Graph::open(const QString &path, QString *why)
{
    return readGraphFile(path, false, why);
}

void Graph::slot_open()
{
    QVN_ASSERT_GUI_THREAD();
    const QString file = DialogSeam::getOpenFileName(nullptr, QStringLiteral("Choose graph to load"), WD,
                                                     QStringLiteral("*.gqvn3"));
    if (file.isEmpty())
        return;
    QString why;
    if (open(file, &why))
        setWD(QFileInfo(file).absolutePath());
    else
        DialogSeam::warning(nullptr, QStringLiteral("Warning"),
                            QStringLiteral("Failed to load graph.\n") + QDir::toNativeSeparators(file)
                                + QStringLiteral(": ") + why + QLatin1Char('.'));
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
        emit signal_console(QStringLiteral("Unable to write the autosave file ") + WriteFailure::fileNamed(autosavePath(autosaveDir)), false,
                            0, QColor(Qt::red));
}

bool Graph::autoload()
{
    return readGraphFile(autosavePath(autosaveDir), true, nullptr);
}

bool Graph::loadAutosaveText(const QByteArray &bytes)
{
    return bytes.size() <= maxGraphFileSize && readGraphBytes(bytes, true, nullptr);
}

bool Graph::checkAutosaveText(const QByteArray &bytes)
{
    GraphFile parsed;
    QString reason;
    return bytes.size() <= maxGraphFileSize && parseGraphFile(bytes, true, parsed, reason)
           && readGraphBytes(bytes, true, nullptr);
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
