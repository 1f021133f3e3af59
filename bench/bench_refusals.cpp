// Counts the refusals of CHOLESKY, INVERT, EIGENVALUES, DETERMINANT and
// INERTIA on
// graph matrices (SLLAPLACIAN / 3, NLAPLACIAN + IDENTITY, MODULARITY, and the
// powers DISTANCES^2, ADJACENCY^4, LAPLACIAN^4), through the real item
// chains, over the graph6 lines read from standard input (for instance
// `nauty-geng -q 8 | bench_refusals`). Checks what is shown against the same
// matrix worked out in extended precision (64-bit significands): the worst
// error of an eigenvalue beside the largest one, and of an entry of a factor
// or an inverse beside the largest of its row and column; an inertia whose
// counts differ from the reference's is beyond, where no eigenvalue of the
// reference lies within 1e-12 of the line 1e-6 (for integers: none between
// 1e-9, the reference's zeros, and 1e-6).
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/invariant.h"

#include "numberthree.h"

#include "../tests/testkit/longreference.h"

#include <QMap>
#include <QString>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Calculus> make(const char *keyword)
{
    return std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
}

using Long = LongReference::Matrix;

Long read(const Calculus &c)
{
    Long m(size_t(c.nbRows), std::vector<long double>(size_t(c.nbCols)));
    for (int i = 0; i < c.nbRows; ++i)
        for (int j = 0; j < c.nbCols; ++j)
            m[size_t(i)][size_t(j)] = c.value[i][j];
    return m;
}

// The largest error of got beside the largest entry of its row and column of
// the reference.
long double besideRowsAndColumns(const Long &got, const Long &reference)
{
    const size_t n = reference.size();
    long double worst = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            long double size = 0;
            for (size_t k = 0; k < n; ++k)
                size = std::max({size, std::fabs(reference[i][k]), std::fabs(reference[k][j])});
            worst = std::max(worst, std::fabs(got[i][j] - reference[i][j]) / size);
        }
    return worst;
}

struct Figures {
    long shown = 0;
    long double worst = 0; // beside the scale of the item's promise
    long beyond = 0;       // values shown beyond their promise
    long unchecked = 0;    // condition number beyond the reference's reach
};

} // namespace

int main()
{
    Graph g(QStringLiteral("refusals"), false);
    Three three;
    std::unique_ptr<Calculus> q = make("SLLAPLACIAN"), divide = make("/"), nl = make("NLAPLACIAN"),
                              identity = make("IDENTITY"), plus = make("+"), modularity = make("MODULARITY"),
                              d = make("DISTANCES"), d2 = make("*"), a = make("ADJACENCY"), a2 = make("*"),
                              a4 = make("*"), l = make("LAPLACIAN"), l2 = make("*"), l4 = make("*");
    divide->setArgSlot(1, q.get());
    divide->setArgSlot(2, &three);
    plus->setArgSlot(1, nl.get());
    plus->setArgSlot(2, identity.get());
    for (auto link : {std::make_pair(d2.get(), d.get()), std::make_pair(a2.get(), a.get()), std::make_pair(a4.get(), a2.get()),
                      std::make_pair(l2.get(), l.get()), std::make_pair(l4.get(), l2.get())}) {
        link.first->setArgSlot(1, link.second);
        link.first->setArgSlot(2, link.second);
    }
    struct Matrix {
        const char *name;
        std::vector<Calculus *> chain; // arguments first
    };
    const std::vector<Matrix> matrices = {{"Q/3", {q.get(), &three, divide.get()}},
                                          {"NL+I", {nl.get(), identity.get(), plus.get()}},
                                          {"MODULARITY", {modularity.get()}},
                                          {"D^2", {d.get(), d2.get()}},
                                          {"A^4", {a.get(), a2.get(), a4.get()}},
                                          {"L^4", {l.get(), l2.get(), l4.get()}}};
    const char *keywords[] = {"CHOLESKY", "INVERT", "EIGENVALUES", "DETERMINANT", "INERTIA"};
    std::vector<std::vector<std::unique_ptr<Calculus> > > items(matrices.size());
    for (size_t m = 0; m < matrices.size(); ++m)
        for (const char *keyword : keywords) {
            items[m].push_back(make(keyword));
            items[m].back()->setArgSlot(1, matrices[m].chain.back());
        }
    QMap<QString, long> refusals;
    QMap<QString, Figures> figures;
    long graphs = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || !g.loadg6(QString::fromStdString(line), true))
            continue;
        ++graphs;
        for (size_t m = 0; m < matrices.size(); ++m) {
            for (Calculus *c : matrices[m].chain) {
                c->setGraph(&g);
                c->compute(true);
            }
            const Long matrix = read(*matrices[m].chain.back());
            for (const std::unique_ptr<Calculus> &item : items[m]) {
                item->setGraph(&g);
                item->compute(true);
                const QString what = QStringLiteral("%1 of %2").arg(item->getName(), QString::fromLatin1(matrices[m].name));
                if (item->getError()) {
                    ++refusals[what + QStringLiteral(": ") + item->getToolTipText()];
                    continue;
                }
                Figures &f = figures[what];
                ++f.shown;
                const Long got = read(*item);
                long double error = 0;
                bool beyond = false;
                if (item->getName() == QStringLiteral("EIGENVALUES")) {
                    const std::vector<long double> reference = LongReference::eigenvalues(matrix);
                    const long double largest = std::max(std::fabs(reference.front()), std::fabs(reference.back()));
                    for (size_t i = 0; i < reference.size(); ++i) {
                        const long double e = std::fabs(got[i][0] - reference[i]);
                        if (largest > 0)
                            error = std::max(error, e / (largest * DBL_EPSILON));
                        beyond = beyond || e > 1e-7L * std::max(std::fabs(reference[i]), 1.0L);
                    }
                } else if (item->getName() == QStringLiteral("INERTIA")) {
                    bool integers = true;
                    for (const std::vector<long double> &row : matrix)
                        for (long double x : row)
                            integers = integers && x == std::nearbyint(x) && std::fabs(x) <= 9007199254740992.0L;
                    // A zero of integers is within the reference's rounding.
                    const long double line = integers ? 1e-9L : 1e-6L;
                    long double counts[3] = {0, 0, 0};
                    bool sure = true;
                    for (long double x : LongReference::eigenvalues(matrix)) {
                        sure = sure && (integers ? !(std::fabs(x) > line && std::fabs(x) < 1e-6L) : std::fabs(std::fabs(x) - line) > 1e-12L);
                        ++counts[x < -line ? 0 : x <= line ? 1 : 2];
                    }
                    for (int k = 0; k < 3 && sure; ++k)
                        beyond = beyond || got[0][size_t(k)] != counts[k];
                } else if (item->getName() == QStringLiteral("CHOLESKY") || item->getName() == QStringLiteral("INVERT")) {
                    // The references hold about 19 - log10(condition) digits:
                    // beyond 1e10 they are no reference.
                    const Long x = LongReference::inverse(matrix);
                    long double normM = 0, normX = 0;
                    for (size_t i = 0; i < x.size(); ++i) {
                        long double rowM = 0, rowX = 0;
                        for (size_t j = 0; j < x.size(); ++j) {
                            rowM += std::fabs(matrix[i][j]);
                            rowX += std::fabs(x[i][j]);
                        }
                        normM = std::max(normM, rowM);
                        normX = std::max(normX, rowX);
                    }
                    if (!(normM * normX <= 1e10L)) {
                        ++f.unchecked;
                        continue;
                    }
                    error = besideRowsAndColumns(got, item->getName() == QStringLiteral("INVERT") ? x : LongReference::cholesky(matrix));
                    beyond = error > 1e-7L;
                }
                f.worst = std::max(f.worst, error);
                f.beyond += beyond;
                if (beyond)
                    std::fprintf(stderr, "%s beyond 1e-7 on %s\n", qPrintable(what), line.c_str());
            }
        }
    }
    std::printf("%ld graphs\nrefusals:\n", graphs);
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
        std::printf("%8ld  %s\n", it.value(), qPrintable(it.key()));
    std::printf("shown (worst error: eigenvalues in eps times the largest, factors and inverses beside their rows and columns):\n");
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        std::printf("%8ld  %-26s worst %.3Lg, %ld beyond 1e-7, %ld unchecked\n", it.value().shown, qPrintable(it.key()),
                    it.value().worst, it.value().beyond, it.value().unchecked);
    return 0;
}
