// Runs every spectral and matrix item (EIGENVALUES, EIGENVECTORS,
// DETERMINANT, INERTIA, INVERT, CHOLESKY) through the real item chains on the
// matrices A, L, Q, NL, MODULARITY, D, Q/3, A^8, A^8/3, L^4 and L^12 of each graph
// whose graph6 line is read from standard input (for instance
// `nauty-geng -q 8 | bench_spectralcensus`), and prints what each shows, for
// bench/spectralcensus.py to judge against exact and extended-precision
// references. One line per graph, kind and item:
//   <graph6> <kind> <item> !<message>         a refusal
//   <graph6> <kind> <item> <v> <v> ...         the values, row by row
//   <graph6> <kind> M <n> <v> ...              the matrix itself
// Values are written with 17 significant digits, which give back the double.
// With --time the lines are not written: the seconds each item took in all
// are printed at the end instead.
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/invariant.h"

#include "numberthree.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Calculus> make(const char *keyword)
{
    return std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
}

void print(const Calculus &c)
{
    for (int i = 0; i < c.nbRows; ++i)
        for (int j = 0; j < c.nbCols; ++j)
            std::printf(" %.17g", c.value[i][j]);
}

} // namespace

int main(int argc, char **argv)
{
    const bool timing = argc > 1 && std::strcmp(argv[1], "--time") == 0;
    Graph g(QStringLiteral("census"), false);
    Three three;
    std::vector<std::unique_ptr<Calculus> > owned;
    const auto item = [&owned](const char *keyword) {
        owned.push_back(make(keyword));
        return owned.back().get();
    };
    const auto binary = [&item](const char *keyword, Calculus *left, Calculus *right) {
        Calculus *c = item(keyword);
        c->setArgSlot(1, left);
        c->setArgSlot(2, right);
        return c;
    };
    Calculus *a = item("ADJACENCY"), *l = item("LAPLACIAN"), *q = item("SLLAPLACIAN"), *nl = item("NLAPLACIAN"),
             *modularity = item("MODULARITY"), *d = item("DISTANCES");
    Calculus *a2 = binary("*", a, a), *a4 = binary("*", a2, a2), *a8 = binary("*", a4, a4);
    Calculus *l2 = binary("*", l, l), *l4 = binary("*", l2, l2), *l8 = binary("*", l4, l4), *l12 = binary("*", l8, l4);
    Calculus *q3 = binary("/", q, &three), *a83 = binary("/", a8, &three);
    struct Kind {
        const char *name;
        std::vector<Calculus *> chain; // arguments first
    };
    const std::vector<Kind> kinds = {{"A", {a}},
                                     {"L", {l}},
                                     {"Q", {q}},
                                     {"NL", {nl}},
                                     {"MODULARITY", {modularity}},
                                     {"D", {d}},
                                     {"Q/3", {q, &three, q3}},
                                     {"A8", {a, a2, a4, a8}},
                                     {"A8/3", {a, a2, a4, a8, &three, a83}},
                                     {"L4", {l, l2, l4}},
                                     {"L12", {l, l2, l4, l8, l12}}};
    const char *keywords[] = {"EIGENVALUES", "EIGENVECTORS", "DETERMINANT", "INERTIA", "INVERT", "CHOLESKY"};
    const int itemCount = int(sizeof keywords / sizeof *keywords);
    std::vector<std::vector<Calculus *> > items(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k)
        for (const char *keyword : keywords) {
            items[k].push_back(item(keyword));
            items[k].back()->setArgSlot(1, kinds[k].chain.back());
        }
    std::vector<double> seconds(size_t(itemCount), 0.0);
    std::vector<long> runs(size_t(itemCount), 0);
    QElapsedTimer clock;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || !g.loadg6(QString::fromStdString(line), true) || g.getNbNodes() < 2)
            continue;
        for (size_t k = 0; k < kinds.size(); ++k) {
            for (Calculus *c : kinds[k].chain) {
                c->setGraph(&g);
                c->compute(true);
            }
            const Calculus &matrix = *kinds[k].chain.back();
            if (matrix.getError()) {
                if (!timing)
                    std::printf("%s %s M !%s\n", line.c_str(), kinds[k].name, qPrintable(matrix.getToolTipText()));
                continue;
            }
            if (!timing) {
                std::printf("%s %s M %d", line.c_str(), kinds[k].name, matrix.nbRows);
                print(matrix);
                std::printf("\n");
            }
            for (int i = 0; i < itemCount; ++i) {
                Calculus *c = items[k][size_t(i)];
                c->setGraph(&g);
                clock.start();
                c->compute(true);
                seconds[size_t(i)] += clock.nsecsElapsed() * 1e-9;
                ++runs[size_t(i)];
                if (timing)
                    continue;
                std::printf("%s %s %s", line.c_str(), kinds[k].name, keywords[i]);
                if (c->getError())
                    std::printf(" !%s", qPrintable(c->getToolTipText()));
                else
                    print(*c);
                std::printf("\n");
            }
        }
    }
    if (timing)
        for (int i = 0; i < itemCount; ++i)
            std::printf("%-12s %8ld runs  %8.3f s  %8.2f us each\n", keywords[i], runs[size_t(i)], seconds[size_t(i)],
                        runs[size_t(i)] ? 1e6 * seconds[size_t(i)] / runs[size_t(i)] : 0.0);
    return 0;
}
