// Writes the seed corpora of the fuzz targets from the test fixtures:
// valid inputs of every reader and refused variants of them.
// Usage: fuzz_makeseeds <corpus folder>
#include "graphfixtures.h"
#include "problemtexts.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/invconstant.h"
#include "problem/problem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Set once in main, before the first put.
QString root;

// A seed of the same name is overwritten, so a second run replaces the corpus files instead of
// adding to them.
void put(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(root + QLatin1Char('/') + target);
    QFile f(root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the values in the machine's own byte order, eight bytes each, the layout that the
// constant target copies back with memcpy.
QByteArray doubles(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values)
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    return out;
}

} // namespace

// Each fixture yields seeds for several readers at once, while its text also grows the two lists
// used for the list seeds further down. Hand-written edge cases follow.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    root = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir tmp;
    QByteArray allG6;
    QByteArray allQvn;
    for (const QString &fixture : GraphFixtures::names()) {
        Graph g(QStringLiteral("seed"), false);
        GraphFixtures::load(g, fixture);
        // Commas in a fixture name become underscores in the file name.
        const QString id = QString(fixture).replace(QLatin1Char(','), QLatin1Char('_'));
        const QByteArray s = g.graphData().toLatin1();
        const QByteArray g6 = g.g6currentGraphData().toLatin1();
        put(QStringLiteral("graphstring"), id, s);
        put(QStringLiteral("graph6"), id, g6);
        allG6 += g6 + '\n';
        allQvn += s + '\n';
        // Both files are written over for each fixture, so their bytes must be read before the
        // next round.
        g.save(tmp.path() + QStringLiteral("/g.gqvn3"));
        g.setAutosaveDir(tmp.path());
        g.autosave();
        const QByteArray file = fileBytes(tmp.path() + QStringLiteral("/g.gqvn3"));
        put(QStringLiteral("graphfile"), id, file);
        // Goes in the same corpus as the saved graph, because the target tries every input both as
        // a graph file and as an autosave file.
        put(QStringLiteral("graphfile"), id + QStringLiteral("-auto"), fileBytes(tmp.path() + QStringLiteral("/.qvngr")));
        // Half a file gives a truncated input; files of eight bytes or less are left out.
        if (file.size() > 8)
            put(QStringLiteral("graphfile"), id + QStringLiteral("-cut"), file.left(file.size() / 2));
        QByteArray edges(1, char(g.getNbNodes()));
        // These are characters used as raw bits, not the fixture's own edges: '1' is 0x31, which
        // the target unpacks to "10001100", and '0' is 0x30, giving "00001100".
        edges += s.mid(s.indexOf(' ') + 1, 16);
        put(QStringLiteral("edgelist"), id, edges);
    }
    // "A_" is a whole graph: 'A' is 65 - 63 = 2 vertices and '_' is 95 - 63 = 32, whose top bit
    // sets the only edge. It ends the list without a line feed.
    put(QStringLiteral("graph6"), QStringLiteral("list"), allG6 + "bad\r\n~~~\nA_\r");
    // nauty's header before the first graph, as "geng -h" writes it.
    put(QStringLiteral("graph6"), QStringLiteral("header"), ">>graph6<<" + allG6);
    // Loader lists: the first byte picks graph6 (odd) or graph strings (even).
    put(QStringLiteral("loaderlines"), QStringLiteral("g6list"), "\x01" + allG6);
    // The format byte has to come before the header, as the target strips one byte before reading
    // lines.
    put(QStringLiteral("loaderlines"), QStringLiteral("g6header"), "\x01>>graph6<<" + allG6);
    // Adds five lines to the good ones: an empty one, a lone carriage return, a bad word, a very
    // long one, and a last graph without a line feed, which must still be counted.
    put(QStringLiteral("loaderlines"), QStringLiteral("g6mixed"), "\x01" + allG6 + "\n\r\nbad\n" + QByteArray(5000, '~') + "\nA_");
    // The zero byte is built by count, since a "\0" literal converts to an empty array and the
    // format byte would be lost.
    put(QStringLiteral("loaderlines"), QStringLiteral("qvnlist"), QByteArray(1, '\0') + allQvn);
    put(QStringLiteral("loaderlines"), QStringLiteral("qvnmixed"), QByteArray(1, '\0') + allQvn + "3 0x1\n\n33 0\r\n4 010101");
    // Three vertices have three pairs, so "3 0101" is one character too long, while "4 010101" has
    // the right six before its line end. 12345678901 does not fit in a 32-bit int.
    const char *refusedStrings[] = {"", "0 ", "1 ", "33 0", "-1 ", "3 01x", "3 0101", "4 010101\r\n", "2  1", "12345678901 0"};
    int k = 0;
    for (const char *s : refusedStrings)
        put(QStringLiteral("graphstring"), QStringLiteral("edge%1").arg(k++), s);
    // The character's code is 96, and 96 - 63 gives order 33.
    put(QStringLiteral("graph6"), QStringLiteral("order33"), "`");
    // 'D' is 68 - 63 = 5 vertices, whose ten pairs need two characters of six bits; only one
    // follows.
    put(QStringLiteral("graph6"), QStringLiteral("short"), "D?");

    const char *keywords[] = {"ORDER", "SIZE", "ENERGY", "RANDIC", "TRIANGLES", "DEGREES", "ADJACENCY", "ALGCONN"};
    for (const char *kw : keywords)
        put(QStringLiteral("problemtext"), QLatin1String(kw),
            ProblemTexts::single(QLatin1String(kw), QStringLiteral("max")).toLatin1());
    put(QStringLiteral("problemtext"), QStringLiteral("two"),
        ProblemTexts::two(QStringLiteral("ENERGY"), QStringLiteral("min"), QStringLiteral("SIZE"), QStringLiteral("maxmin")).toLatin1());
    put(QStringLiteral("problemtext"), QStringLiteral("badarg"),
        ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max")).replace(QStringLiteral("\t0\tNULL"), QStringLiteral("\t7\tNULL")).toLatin1());
    {
        Graph g(QStringLiteral("seed"), false);
        Problem p(&g, QStringLiteral("seed"), false);
        p.openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("min")));
        invConstant *c = BuildCalculus::makeConstant(false);
        // The four values fill 2 x 2 and cover a fraction, a negative number and one saved with an
        // exponent.
        c->loadData(2, 2, {1.5, -2.0, 1e-300, 3.0});
        p.addOperatorItem(c);
        put(QStringLiteral("problemtext"), QStringLiteral("constant"), p.saveString().toLatin1());
    }

    // Text seeds hold just the size and values; the target puts the record head in front and the
    // description after.
    put(QStringLiteral("constant"), QStringLiteral("text2x2"), "2\t2\t1\t2\t3\t4");
    put(QStringLiteral("constant"), QStringLiteral("text1x1"), "1\t1\t0.1");
    // A 2 x 2 size calls for four values and only one is given.
    put(QStringLiteral("constant"), QStringLiteral("textshort"), "2\t2\t1");
    put(QStringLiteral("constant"), QStringLiteral("textbig"), "33\t1\t0");
    put(QStringLiteral("constant"), QStringLiteral("textword"), "1\t1\tabc");
    // The third byte caps the count at 1 * 8 doubles, so all four are read. They include one near
    // the top of the double range and the smallest subnormal.
    put(QStringLiteral("constant"), QStringLiteral("raw2x2"), QByteArray("\x02\x02\x01", 3) + doubles({1.0, -0.5, 1e308, 4.9e-324}));
    put(QStringLiteral("constant"), QStringLiteral("rawnan"), QByteArray("\x01\x01\x01", 3) + doubles({std::numeric_limits<double>::quiet_NaN()}));
    return 0;
}
