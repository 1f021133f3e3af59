/*
 * Runs the DominationTools, CutTools and MatchingTools searches and the SearchReference
 * enumerations on the same adjacency masks and demands equal results. A graph is an array of
 * quint32, bit j of adj[i] standing for the edge i-j. The first two slots pass their graphs to
 * disagreement(), which returns a message for the first mismatch and an empty string otherwise.
 * The last slot goes one layer up: expectedItems() turns reference results into matrices, and the
 * finished items are computed on a Graph and compared with them.
 */
#include "searchreference.h"
#include "elementaryitems.h"
#include "graphfixtures.h"
#include "itemkit.h"

#include "invariants/cuttools.h"
#include "graph/graph.h"
#include "invariants/dominationtools.h"
#include "invariants/invintdomination.h"
#include "invariants/invtdomination.h"
#include "invariants/matchingtools.h"
#include "items/buildcalculus.h"

#include <QtTest>

// The domination, connectivity and matching searches against plain
// enumerations: every graph of up to 6 labelled vertices, every graph of 7
// vertices up to isomorphism (as the labellings with non-increasing degrees),
// and random graphs of 8 to 14 vertices. Values and the reported sets must
// agree exactly; the items themselves, on random graphs and their complements.
class TestExactSearchCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void everySmallGraph();
    void randomGraphs();
    void itemsOnRandomGraphs();
};

namespace {

QString describe(const quint32 *adj, int n)
{
    QString s = QStringLiteral("%1:").arg(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (adj[i] & (1u << j))
                s += QStringLiteral(" %1-%2").arg(i).arg(j);
    return s;
}

// Empty when every search agrees with its reference on the graph.
QString disagreement(const quint32 *adj, int n)
{
    // kinds[k] and references[k] must name the same problem, since the loop pairs them by index
    // alone.
    static const DominationTools::Kind kinds[] = {DominationTools::Closed, DominationTools::Open,
                                                  DominationTools::Connected};
    static const SearchReference::Kind references[] = {SearchReference::Closed, SearchReference::Open,
                                                      SearchReference::Connected};
    for (int k = 0; k < 3; ++k) {
        // Both sets start empty for each kind and are compared even where the size is negative, so
        // a leftover from the kind before can't decide the result.
        quint32 want = 0, got = 0;
        const int wantSize = SearchReference::firstMinimumSet(adj, n, references[k], want);
        const int gotSize = DominationTools::firstMinimum(adj, n, kinds[k], got);
        const int size = DominationTools::minimumSize(adj, n, kinds[k]);
        if (wantSize != gotSize || want != got || size != wantSize)
            return QStringLiteral("domination kind %1 on %2: size %3 (%4) set %5, want %6 set %7")
                .arg(k)
                .arg(describe(adj, n))
                .arg(gotSize)
                .arg(size)
                .arg(got, 0, 2)
                .arg(wantSize)
                .arg(want, 0, 2);
    }
    const int kappa = CutTools::vertexConnectivity(adj, n);
    const int wantKappa = SearchReference::connectivityBySubsets(adj, n);
    if (kappa != wantKappa)
        return QStringLiteral("connectivity on %1: %2, want %3").arg(describe(adj, n)).arg(kappa).arg(wantKappa);
    int want[32], got[32], plain[32];
    SearchReference::MatchingSearch search;
    const int wantSize = search.run(adj, n, want);
    const int gotSize = MatchingTools::firstMaximum(adj, n, got);
    // -1 marks an unmatched vertex, so augment() starts from the empty matching. Only its size is
    // compared: a graph can have several maximum matchings, and the exact one is demanded from
    // firstMaximum() alone.
    for (int v = 0; v < 32; ++v)
        plain[v] = -1;
    const int size = MatchingTools::augment(adj, n, plain);
    // All 32 entries are compared, so the two searches must also agree on the entries from n on.
    if (gotSize != wantSize || size != wantSize || !std::equal(got, got + 32, want))
        return QStringLiteral("matching on %1: %2 (%3), want %4").arg(describe(adj, n)).arg(gotSize).arg(size).arg(wantSize);
    return QString();
}

} // namespace

void TestExactSearchCrossCheck::everySmallGraph()
{
    quint32 adj[32];
    int checked = 0;
    for (int n = 0; n <= 7; ++n) {
        const int pairs = n * (n - 1) / 2;
        for (quint32 code = 0; code < (1u << pairs); ++code) {
            SearchReference::graphOfCode(code, n, adj);
            if (n == 7) {
                // Relabelling by falling degree is always possible, so each isomorphism class
                // keeps at least one labelling. On three vertices, the path 0-1, 1-2 with degrees
                // 1, 2, 1 would be dropped, while 0-1, 0-2 with 2, 1, 1 would stay.
                bool sorted = true;
                for (int v = 1; v < n && sorted; ++v)
                    sorted = qPopulationCount(adj[v - 1]) >= qPopulationCount(adj[v]);
                if (!sorted)
                    continue;
            }
            const QString problem = disagreement(adj, n);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            ++checked;
        }
    }
    // Orders 0 to 6 give 1 + 1 + 2 + 8 + 64 + 1024 + 32768 = 33868 graphs, so passing 40000 proves
    // that more than 6000 graphs of order 7 got through the filter.
    QVERIFY(checked > 40000);
}

void TestExactSearchCrossCheck::randomGraphs()
{
    std::mt19937 gen(25);
    quint32 adj[32];
    for (int n = 8; n <= 14; ++n)
        for (double p : {0.1, 0.2, 0.3, 0.5, 0.7, 0.9})
            for (int round = 0; round < 12; ++round) {
                SearchReference::randomGraph(gen, n, p, adj);
                const QString problem = disagreement(adj, n);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
}

namespace {

ItemKit::Matrix membership(quint32 set, int n)
{
    ItemKit::Matrix m;
    for (int v = 0; v < n; ++v)
        m.append(QVector<double>{(set >> v) & 1u ? 1.0 : 0.0});
    return m;
}

// What each item should give on the graph: the references' values and sets
// in the items' shapes; an empty matrix for an expected failure.
QVector<QPair<QString, ItemKit::Matrix> > expectedItems(const quint32 *adj, int n)
{
    QVector<QPair<QString, ItemKit::Matrix> > out;
    quint32 set = 0;
    // set and size are reused by the three searches, so the entries that need them have to be
    // appended before the next search overwrites them.
    int size = SearchReference::firstMinimumSet(adj, n, SearchReference::Closed, set);
    out.append({QStringLiteral("DOMINATION"), ItemKit::number(size)});
    out.append({QStringLiteral("INDOMINATION"), membership(set, n)});
    size = SearchReference::firstMinimumSet(adj, n, SearchReference::Open, set);
    // A negative size means that no such set was found. For the Open kind the expected value is
    // then the order n; for the Connected kind the same outcome becomes an expected failure of
    // both items.
    out.append({QStringLiteral("TDOMINATION"), ItemKit::number(size < 0 ? n : size)});
    out.append({QStringLiteral("INTDOMINATION"), membership(set, n)});
    size = SearchReference::firstMinimumSet(adj, n, SearchReference::Connected, set);
    out.append({QStringLiteral("CDOMINATION"), size < 0 ? ItemKit::Matrix() : ItemKit::number(size)});
    out.append({QStringLiteral("INCDOMINATION"), size < 0 ? ItemKit::Matrix() : membership(set, n)});
    out.append({QStringLiteral("NCONN"), ItemKit::number(SearchReference::connectivityBySubsets(adj, n))});
    int mate[32];
    SearchReference::MatchingSearch search;
    out.append({QStringLiteral("MATCHING"), ItemKit::number(search.run(adj, n, mate))});
    // A matched pair is marked once, in the row of its larger vertex: the pair 2-5 sets
    // marks[5][2] and leaves marks[2][5] at 0.
    ItemKit::Matrix marks(n, QVector<double>(n, 0.0));
    for (int v = 0; v < n; ++v)
        if (mate[v] >= 0 && mate[v] < v)
            marks[v][mate[v]] = 1.0;
    out.append({QStringLiteral("EINMATCHING"), marks});
    return out;
}

} // namespace

// The Graph holds adj in both cases. With the option on, the expectations come from the complement
// built here, so an item that ignored the option would be held to another graph's values.
void TestExactSearchCrossCheck::itemsOnRandomGraphs()
{
    std::mt19937 gen(1414);
    quint32 adj[32], complement[32];
    for (int n = 8; n <= 14; ++n)
        for (double p : {0.15, 0.3, 0.5, 0.8}) {
            SearchReference::randomGraph(gen, n, p, adj);
            // Inverting the mask also sets the bits from n to 31 and the vertex's own bit, so both
            // are masked off again.
            for (int i = 0; i < n; ++i)
                complement[i] = ~adj[i] & SearchReference::everyVertex(n) & ~(1u << i);
            Graph g(QStringLiteral("test"), false);
            ElementaryItems::setFromRows(g, n, adj);
            // Every other graph goes through the complement option.
            const bool inverted = (n + int(p * 10)) % 2;
            // The truncated products p * 10 are 1, 3, 5 and 8: even orders go inverted at the
            // first three probabilities, odd orders at 0.8.
            for (const auto &want : expectedItems(inverted ? complement : adj, n)) {
                std::unique_ptr<Calculus> item;
                if (want.first == QLatin1String("TDOMINATION"))
                    item.reset(new invTDOMINATION(false));
                else if (want.first == QLatin1String("INTDOMINATION"))
                    item.reset(new invINTDOMINATION(false));
                else
                    item.reset(BuildCalculus::makeCalculus(want.first, false));
                const ItemKit::Outcome got = ItemKit::computeOn(*item, g, inverted);
                QCOMPARE(got.error, want.second.isEmpty());
                const QString difference = ItemKit::compare(got.value, want.second);
                QVERIFY2(difference.isEmpty(), qPrintable(want.first + ": " + difference + " on " + GraphFixtures::describe(g)));
            }
        }
}

QTEST_GUILESS_MAIN(TestExactSearchCrossCheck)
#include "tst_exactsearchcrosscheck.moc"
