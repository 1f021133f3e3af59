#include "adjacencyrows.h"
#include "generatorseed.h"
#include "itemkit.h"
#include "knownspectrum.h"
#include "operatorkit.h"

#include "items/buildcalculus.h"
#include "items/link.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// An item's answer is a function of its arguments and its readers alone:
// EIGENVALUES read by FIRST, SECOND or LAST proves only what they read, so
// it must compute again whenever a reader joins or leaves it, and what it
// kept of earlier proofs must never give another answer than a fresh item
// would. Seeded histories of linking, unlinking and deleting readers and of
// changing the matrix, each answer compared with that of fresh items on the
// same board, bit for bit.
class TestSpectralHistories : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readersLeaveAndJoin();
    void seededHistories();
    void readerTipFollowsTheFailure();

private:
    std::unique_ptr<Graph> graph;
};

namespace {

using Matrix = ItemKit::Matrix;

const char *const KINDS[] = {"FIRST", "SECOND", "LAST", "SUM", "MAX"};

// A^k in doubles, as the item "*" makes it factor by factor.
Matrix power(const Adjacency &a, int k)
{
    const int n = int(a.size());
    Matrix p(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        p[i][i] = 1.0;
    for (int step = 0; step < k; ++step) {
        Matrix next(n, QVector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int l = 0; l < n; ++l)
                    sum += p[i][l] * a[size_t(l)][size_t(j)];
                next[i][j] = sum;
            }
        p = next;
    }
    return p;
}

// The graph with edges 0-4 1-2 1-4 2-5 3-5 4-5: its A^30 has the
// eigenvalues 35316195133.998672 and 0.0013311270248260092, twice each,
// and 0 twice.
Matrix issueMatrix()
{
    Adjacency a(6, std::vector<int>(6, 0));
    const std::vector<std::pair<int, int> > edges{{0, 4}, {1, 2}, {1, 4}, {2, 5}, {3, 5}, {4, 5}};
    for (const auto &e : edges)
        a[size_t(e.first)][size_t(e.second)] = a[size_t(e.second)][size_t(e.first)] = 1;
    return power(a, 30);
}

// Large eigenvalues beside small ones, some repeated and some near each
// other, exact: the solver's bound shows none of the small ones, and the
// proofs stop at different levels for different readers.
Matrix smallBesideLarge(std::mt19937_64 &rng)
{
    for (;;) {
        const int n = 6 + int(rng() % 7);
        std::vector<qint64> lambda;
        for (int i = 0; i < n; ++i)
            lambda.push_back(i < 3 ? qint64(1 + rng() % 7) << 30 : i > 3 && rng() % 3 == 0 ? lambda.back() : qint64(rng() % 40) - 12);
        const Known k = knownSpectrum(rng, n, lambda, 3);
        if (!k.m.isEmpty())
            return k.m;
    }
}

Matrix randomPower(std::mt19937_64 &rng)
{
    const int n = 5 + int(rng() % 6);
    const Adjacency a = fromEdges(n, [&rng](int, int) { return rng() % 5 < 2; });
    const int powers[] = {8, 12, 16, 30};
    return power(a, powers[rng() % 4]);
}

// Empty when the two outcomes are the same, bit for bit, with the same
// message (a reader whose argument fails keeps a message of its own past,
// which is not compared).
QString same(const ItemKit::Outcome &got, const ItemKit::Outcome &fresh, bool messages = true)
{
    if (got.error != fresh.error || (messages && got.toolTip != fresh.toolTip))
        return QStringLiteral("%1 \"%2\" where a fresh item %3 \"%4\"")
            .arg(got.error ? QStringLiteral("refused") : QStringLiteral("shown"), got.toolTip,
                 fresh.error ? QStringLiteral("refused") : QStringLiteral("shown"), fresh.toolTip);
    if (got.rows != fresh.rows || got.cols != fresh.cols || got.value.size() != fresh.value.size())
        return QStringLiteral("another shape");
    for (int i = 0; i < got.value.size(); ++i)
        for (int j = 0; j < got.value[i].size(); ++j)
            if (std::memcmp(&got.value[i][j], &fresh.value[i][j], sizeof(double)) != 0)
                return QStringLiteral("term %1: %2 where a fresh item shows %3")
                    .arg(i)
                    .arg(got.value[i][j], 0, 'g', 17)
                    .arg(fresh.value[i][j], 0, 'g', 17);
    return QString();
}

struct Reader {
    const char *kind;
    std::unique_ptr<Calculus> item;
    bool linked = true;
};

// EIGENVALUES of a fixed matrix on a board, with its readers, computed as
// a board computes after each edit: every item once, in order, each only
// if the cache says so.
struct Board {
    Graph &graph;
    OperatorKit::FixedValue argument{OperatorKit::Value()};
    std::unique_ptr<Calculus> eig{BuildCalculus::makeCalculus(QStringLiteral("EIGENVALUES"), false)};
    std::vector<Reader> readers;

    explicit Board(Graph &g)
        : graph(g)
    {
        argument.setGraph(&graph);
        eig->setGraph(&graph);
        ItemKit::link(&argument, eig.get(), 1);
    }

    // A new matrix moves the graph's counter, as an edit of the board does.
    void show(const Matrix &m)
    {
        argument.fixed.rows = argument.fixed.cols = m.size();
        argument.fixed.terms = m;
        graph.changeBest();
    }

    void add(const char *kind)
    {
        Reader r{kind, std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(QString::fromLatin1(kind), false))};
        r.item->setGraph(&graph);
        ItemKit::link(eig.get(), r.item.get(), 1);
        readers.push_back(std::move(r));
    }

    // Linking the pair again unlinks it, as the key does on a board; the
    // graph's counter stays.
    void toggle(Reader &r)
    {
        ItemKit::link(eig.get(), r.item.get(), 1);
        r.linked = !r.linked;
    }

    // Deleting moves the counter, as the board's delete does.
    void remove(size_t k)
    {
        readers.erase(readers.begin() + long(k));
        graph.changeBest();
    }

    void compute()
    {
        argument.compute(true);
        eig->compute(true);
        for (Reader &r : readers)
            r.item->compute(true);
    }

    // Empty when EIGENVALUES and each linked reader show what fresh items
    // linked alike show on the same matrix. The fresh ones are on a graph
    // of their own: linking them moves its counter, which must not make the
    // board's items compute.
    QString againstFresh() const
    {
        Graph own(QStringLiteral("fresh"), false);
        OperatorKit::FixedValue freshArgument(argument.fixed);
        freshArgument.setGraph(&own);
        freshArgument.compute(true);
        std::unique_ptr<Calculus> freshEig(BuildCalculus::makeCalculus(QStringLiteral("EIGENVALUES"), false));
        freshEig->setGraph(&own);
        ItemKit::link(&freshArgument, freshEig.get(), 1);
        std::vector<std::unique_ptr<Calculus> > fresh;
        for (const Reader &r : readers) {
            fresh.emplace_back(BuildCalculus::makeCalculus(QString::fromLatin1(r.kind), false));
            fresh.back()->setGraph(&own);
            if (r.linked)
                ItemKit::link(freshEig.get(), fresh.back().get(), 1);
        }
        freshEig->forgetValue();
        freshEig->compute(true);
        QString problem = same(ItemKit::outcomeOf(*eig), ItemKit::outcomeOf(*freshEig));
        if (!problem.isEmpty())
            return QStringLiteral("EIGENVALUES: ") + problem;
        for (size_t k = 0; k < readers.size(); ++k) {
            if (!readers[k].linked)
                continue;
            fresh[k]->forgetValue();
            fresh[k]->compute(true);
            problem = same(ItemKit::outcomeOf(*readers[k].item), ItemKit::outcomeOf(*fresh[k]), !freshEig->getError());
            if (!problem.isEmpty())
                return QLatin1String(readers[k].kind) + QStringLiteral(": ") + problem;
        }
        return QString();
    }

    QString readerList() const
    {
        QStringList names;
        for (const Reader &r : readers)
            names << QLatin1String(r.kind) + (r.linked ? QString() : QStringLiteral(" (unlinked)"));
        return names.join(QStringLiteral(", "));
    }
};

} // namespace

void TestSpectralHistories::initTestCase()
{
    graph = ItemKit::makeGraph(QStringLiteral("P4"));
    QVERIFY(graph);
}

// A^30 of the graph above, read by EIGENVALUES and LAST: once LAST is
// unlinked or deleted, EIGENVALUES shows every eigenvalue as a fresh one
// does (it kept "nan" for those LAST did not read, or refused from what
// the proofs for LAST had kept), and once linked again, what a fresh one
// read by LAST shows.
void TestSpectralHistories::readersLeaveAndJoin()
{
    Board board(*graph);
    board.show(issueMatrix());
    const std::vector<std::function<void()> > acts{
        [] {},
        [&board] { board.add("LAST"); },
        [&board] { board.toggle(board.readers[0]); },
        [&board] { board.toggle(board.readers[0]); },
        [&board] { board.remove(0); },
    };
    for (size_t k = 0; k < acts.size(); ++k) {
        acts[k]();
        board.compute();
        const QString problem = board.againstFresh();
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after act %1: %2").arg(k).arg(problem)));
    }
    QVERIFY(!board.eig->getError());
}

// Histories of twelve edits on boards of four matrices each (the one
// above, powers of random graphs, small eigenvalues beside large ones),
// which the item's memory all keeps; after each edit, every answer equals
// a fresh item's. About 4 s in the sanitizer build.
void TestSpectralHistories::seededHistories()
{
    std::mt19937_64 rng(GeneratorSeed::seed(1140));
    const int histories = GeneratorSeed::cases(40);
    for (int h = 0; h < histories; ++h) {
        std::vector<Matrix> matrices{issueMatrix()};
        while (matrices.size() < 4)
            matrices.push_back(rng() % 2 ? smallBesideLarge(rng) : randomPower(rng));
        Board board(*graph);
        size_t shownMatrix = rng() % matrices.size();
        board.show(matrices[shownMatrix]);
        QString log = QStringLiteral("matrix %1").arg(shownMatrix);
        for (int step = 0; step < 12; ++step) {
            const int act = int(rng() % 6);
            if (act == 0 || board.readers.empty()) {
                board.add(KINDS[rng() % (sizeof KINDS / sizeof KINDS[0])]);
                log += QStringLiteral(", add %1").arg(QLatin1String(board.readers.back().kind));
            } else if (act == 1 || act == 2) {
                const size_t k = rng() % board.readers.size();
                board.toggle(board.readers[k]);
                log += QStringLiteral(", %1 %2").arg(QLatin1String(board.readers[k].linked ? "link" : "unlink")).arg(k);
            } else if (act == 3) {
                const size_t k = rng() % board.readers.size();
                board.remove(k);
                log += QStringLiteral(", delete %1").arg(k);
            } else if (act == 4) {
                shownMatrix = rng() % matrices.size();
                board.show(matrices[shownMatrix]);
                log += QStringLiteral(", matrix %1").arg(shownMatrix);
            } else {
                log += QStringLiteral(", compute");
            }
            board.compute();
            const QString problem = board.againstFresh();
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("history %1 (%2; readers %3): %4").arg(h).arg(log, board.readerList(), problem)));
        }
    }
}

// A reader's tool tip follows its arguments of now, never what it said of a
// failure of its own before ("Missing argument" once it has one): it says
// what a reader that never failed says, whether its argument fails (the
// text of its last success) or not.
void TestSpectralHistories::readerTipFollowsTheFailure()
{
    OperatorKit::Value v;
    v.rows = v.cols = 2;
    v.terms = Matrix{{1, 2}, {3, 1}};
    OperatorKit::FixedValue argument(v);
    std::unique_ptr<Calculus> eig(BuildCalculus::makeCalculus(QStringLiteral("EIGENVALUES"), false));
    std::unique_ptr<Calculus> first(BuildCalculus::makeCalculus(QStringLiteral("FIRST"), false));
    std::unique_ptr<Calculus> other(BuildCalculus::makeCalculus(QStringLiteral("FIRST"), false));
    for (Calculus *c : {static_cast<Calculus *>(&argument), eig.get(), other.get()})
        c->setGraph(graph.get());
    const QString own = ItemKit::computeOn(*first, *graph).toolTip;
    QVERIFY(first->getError() && !own.isEmpty());
    ItemKit::computeOn(argument, *graph);
    QVERIFY(ItemKit::link(&argument, eig.get(), 1));
    QVERIFY(ItemKit::link(eig.get(), first.get(), 1));
    QVERIFY(ItemKit::link(eig.get(), other.get(), 1));
    for (const Matrix &m : {Matrix{{1, 2}, {3, 1}}, Matrix{{2, 1}, {1, 2}}, Matrix{{1, 2, 3}}, Matrix{{2, 1}, {1, 2}}}) {
        argument.fixed.terms = m;
        argument.fixed.rows = m.size();
        argument.fixed.cols = m[0].size();
        graph->changeBest();
        for (Calculus *c : {static_cast<Calculus *>(&argument), eig.get(), first.get(), other.get()})
            c->compute(true);
        QCOMPARE(first->getError(), eig->getError());
        QCOMPARE(first->getToolTipText(), other->getToolTipText());
        QVERIFY(first->getToolTipText() != own);
    }
}

QTEST_GUILESS_MAIN(TestSpectralHistories)
#include "tst_spectralhistories.moc"
