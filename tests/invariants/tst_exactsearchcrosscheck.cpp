#include "exactreference.h"

#include "invariants/cuttools.h"
#include "invariants/dominationtools.h"
#include "invariants/matchingtools.h"

#include <QtTest>

// The domination, connectivity and matching searches against plain
// enumerations: every graph of up to 6 labelled vertices, every graph of 7
// vertices up to isomorphism (as the labellings with non-increasing degrees),
// and random graphs of 8 to 14 vertices. Values and the reported sets must
// agree exactly.
class TestExactSearchCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void everySmallGraph();
    void randomGraphs();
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
    static const DominationTools::Kind kinds[] = {DominationTools::Closed, DominationTools::Open,
                                                  DominationTools::Connected};
    static const ExactReference::Kind references[] = {ExactReference::Closed, ExactReference::Open,
                                                      ExactReference::Connected};
    for (int k = 0; k < 3; ++k) {
        quint32 want = 0, got = 0;
        const int wantSize = ExactReference::firstMinimumSet(adj, n, references[k], want);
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
    const int wantKappa = ExactReference::connectivityBySubsets(adj, n);
    if (kappa != wantKappa)
        return QStringLiteral("connectivity on %1: %2, want %3").arg(describe(adj, n)).arg(kappa).arg(wantKappa);
    int want[32], got[32], plain[32];
    ExactReference::MatchingSearch search;
    const int wantSize = search.run(adj, n, want);
    const int gotSize = MatchingTools::firstMaximum(adj, n, got);
    for (int v = 0; v < 32; ++v)
        plain[v] = -1;
    const int size = MatchingTools::augment(adj, n, plain);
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
            ExactReference::graphOfCode(code, n, adj);
            if (n == 7) {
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
    QVERIFY(checked > 40000);
}

void TestExactSearchCrossCheck::randomGraphs()
{
    std::mt19937 gen(25);
    quint32 adj[32];
    for (int n = 8; n <= 14; ++n)
        for (double p : {0.1, 0.2, 0.3, 0.5, 0.7, 0.9})
            for (int round = 0; round < 12; ++round) {
                ExactReference::randomGraph(gen, n, p, adj);
                const QString problem = disagreement(adj, n);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
}

QTEST_GUILESS_MAIN(TestExactSearchCrossCheck)
#include "tst_exactsearchcrosscheck.moc"
