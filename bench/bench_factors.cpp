// Counts what CHOLESKY and INVERT show and refuse on graph matrices (A, L,
// Q, NL, MODULARITY, D, Q / 3, A^8, A^8 / 3, L^4, L + I, Q + I), through the
// real item chains, over the graph6 lines read from standard input (for
// instance `nauty-geng -q 8 | bench_factors`), and the time each item takes
// over them all. What is shown is checked against the factor and the inverse
// of the same matrix in quadruple precision (113-bit significands: for
// conditions below 1e24 they judge the promise of 1e-7 beside the largest
// entry of the row or column exactly); a refusal is listed with the
// condition of its matrix (below 1e6, below 1e16, beyond or singular).
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/invconstant.h"

#include "../tests/testkit/quadreference.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds twelve kinds of matrix from chained items, then for each graph compares what the two
// factoring items show with quadruple-precision references. The items are wired once, before the
// input is read; each graph is then loaded into the one shared Graph and every chain is computed
// in order before the items that read its last matrix. Results are sorted into shown, wrong,
// unchecked and refused counts per item and kind, and printed once the input ends.
std::unique_ptr<Calculus> make(const char *keyword)
{
    return std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
}

// Copies the nbRows by nbCols part of the item's values, so the result no longer depends on the
// item being recomputed.
QVector<QVector<double> > read(const Calculus &c)
{
    QVector<QVector<double> > m(c.nbRows, QVector<double>(c.nbCols));
    for (int i = 0; i < c.nbRows; ++i)
        for (int j = 0; j < c.nbCols; ++j)
            m[i][j] = c.value[i][j];
    return m;
}

} // namespace

int main()
{
    Graph g(QStringLiteral("factors"), false);
    // Owns the items made by the lambda below. Growing the vector moves the unique_ptrs but not
    // the objects, so the raw pointers kept in the chains stay valid.
    std::vector<std::unique_ptr<Calculus> > owned;
    const auto item = [&owned](const char *keyword, Calculus *a = nullptr, Calculus *b = nullptr) {
        owned.push_back(make(keyword));
        if (a)
            owned.back()->setArgSlot(1, a);
        if (b)
            owned.back()->setArgSlot(2, b);
        return owned.back().get();
    };
    std::unique_ptr<invConstant> constant(BuildCalculus::makeConstant(false));
    // A 1 by 1 matrix holding 3, the divisor of the two \"/3\" kinds. Most quotients, such as 1 /
    // 3, have no exact double, unlike the small integers of A or L.
    constant->loadData(1, 1, {3.0});
    Calculus *three = constant.get();
    Calculus *a = item("ADJACENCY"), *l = item("LAPLACIAN"), *q = item("SLLAPLACIAN"), *identity = item("IDENTITY");
    // Powers come from repeated squaring, with the same item in both argument slots: A^8 takes
    // three products instead of seven.
    Calculus *a2 = item("*", a, a), *a4 = item("*", a2, a2), *a8 = item("*", a4, a4), *l2 = item("*", l, l);
    struct Kind {
        const char *name;
        std::vector<Calculus *> chain; // arguments first
    };
    // The last item of a chain is the matrix under test. An item must follow those it reads, as a8
    // follows a4, a2 and a.
    std::vector<Kind> kinds = {{"A", {a}},
                               {"L", {l}},
                               {"Q", {q}},
                               {"NL", {item("NLAPLACIAN")}},
                               {"MODULARITY", {item("MODULARITY")}},
                               {"D", {item("DISTANCES")}},
                               {"Q/3", {q, three, item("/", q, three)}},
                               {"A^8", {a, a2, a4, a8}},
                               {"A^8/3", {a, a2, a4, a8, three, item("/", a8, three)}},
                               {"L^4", {l, l2, item("*", l2, l2)}},
                               {"L+I", {l, identity, item("+", l, identity)}},
                               {"Q+I", {q, identity, item("+", q, identity)}}};
    const char *keywords[] = {"CHOLESKY", "INVERT"};
    // items[k][0] is CHOLESKY and items[k][1] is INVERT. The index w below also selects the
    // keyword, the time total and the reference, so the order of keywords matters to all of them.
    std::vector<std::vector<std::unique_ptr<Calculus> > > items(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k)
        for (const char *keyword : keywords) {
            items[k].push_back(make(keyword));
            items[k].back()->setArgSlot(1, kinds[k].chain.back());
        }
    struct Figures {
        long shown = 0, wrong = 0, unchecked = 0;
        QMap<QString, long> refused;
    };
    QMap<QString, Figures> figures;
    qint64 nanoseconds[2] = {0, 0};
    long graphs = 0;
    std::string line;
    QElapsedTimer timer;
    while (std::getline(std::cin, line)) {
        if (line.empty() || !g.loadg6(QString::fromStdString(line), true))
            continue;
        ++graphs;
        for (size_t k = 0; k < kinds.size(); ++k) {
            // Items shared between kinds, such as a, are computed again for each chain, so no kind
            // relies on an earlier one having run.
            for (Calculus *c : kinds[k].chain) {
                c->setGraph(&g);
                c->compute(true);
            }
            const Calculus &matrix = *kinds[k].chain.back();
            const int n = matrix.nbRows;
            QuadReference::Matrix exact, inverse, factor;
            // Stays 0 when the matrix has an error or is not square; the references then stay
            // empty too.
            QuadReference::Quad condition = 0;
            if (!matrix.getError() && n == matrix.nbCols) {
                exact = QuadReference::fromDoubles(read(matrix), n);
                inverse = QuadReference::inverse(exact);
                factor = QuadReference::cholesky(exact);
                // An empty inverse stands for a singular matrix; 1e300 puts it in the last refusal
                // band and beyond the limit of what is checked.
                condition = inverse.empty() ? QuadReference::Quad(1e300) : QuadReference::condition(exact, inverse);
            }
            for (size_t w = 0; w < 2; ++w) {
                Calculus &it = *items[k][w];
                it.setGraph(&g);
                // The chain and the references are already computed, so the clock covers only this
                // item's compute.
                timer.start();
                it.compute(true);
                nanoseconds[w] += timer.nsecsElapsed();
                Figures &f = figures[QStringLiteral("%1 of %2").arg(QString::fromLatin1(keywords[w]), QString::fromLatin1(kinds[k].name))];
                if (it.getError()) {
                    // The tests run in order and the first match wins: a condition of 5e7 fails
                    // the 1e6 test and lands in \"condition < 1e16\". The missing matrix comes
                    // first because its condition of 0 would otherwise pass for a good one.
                    const QString band = matrix.getError() || n < 2 ? QStringLiteral("no matrix")
                                         : condition < 1e6      ? QStringLiteral("condition < 1e6")
                                         : condition < 1e16     ? QStringLiteral("condition < 1e16")
                                                                : QStringLiteral("condition >= 1e16 or singular");
                    // The item's own message is part of the key, so refusals are counted
                    // separately by reason and by band.
                    ++f.refused[it.getToolTipText() + QStringLiteral(" (") + band + QLatin1Char(')')];
                    continue;
                }
                ++f.shown;
                const QuadReference::Matrix &reference = w == 0 ? factor : inverse;
                // Written as a negated comparison so that a NaN condition also counts as
                // unchecked. Such a result stays in the shown count.
                if (!(condition < 1e24)) {
                    ++f.unchecked;
                    continue;
                }
                // A result shown where the reference is empty counts as wrong, as there is nothing
                // it could match.
                if (reference.empty() || !QuadReference::beyondPromise(read(it), reference).isEmpty()) {
                    ++f.wrong;
                    // Names the graph6 line on the error stream, so that the case can be run again
                    // alone without disturbing the table on standard output.
                    std::fprintf(stderr, "%s of %s wrong on %s\n", keywords[w], kinds[k].name, line.c_str());
                }
            }
        }
    }
    std::printf("%ld graphs\n", graphs);
    // The map is sorted by key, so all CHOLESKY rows come before the INVERT ones. In each row,
    // shown plus the refusals listed under it equals the number of graphs, while wrong and
    // unchecked are separate parts of shown.
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        std::printf("%-22s shown %6ld, wrong %ld, unchecked %ld\n", qPrintable(it.key()), it.value().shown, it.value().wrong, it.value().unchecked);
        for (auto r = it.value().refused.cbegin(); r != it.value().refused.cend(); ++r)
            std::printf("    %6ld  %s\n", r.value(), qPrintable(r.key()));
    }
    std::printf("time: CHOLESKY %.3f s, INVERT %.3f s\n", nanoseconds[0] / 1e9, nanoseconds[1] / 1e9);
    return 0;
}
