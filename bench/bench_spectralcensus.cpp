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
// FIRST1, SECOND1 and LAST1 are FIRST, SECOND and LAST each of an
// EIGENVALUES item of its own that nothing else reads, linked as a board
// links them (which proves only the eigenvalue read).
// Values are written with 17 significant digits, which give back the double.
// With --time the lines are not written: the seconds each item took in all
// are printed at the end instead.
// With --matrices each line of standard input is a matrix instead:
//   <name> <kind> <power> <n> <v> ...          n x n values, row by row
// and the items read that matrix raised to the power by the item "*" (the
// squares and products a board makes of it); FIRST, SECOND and LAST of
// EIGENVALUES are printed too.
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/invariant.h"
#include "items/link.h"

#include "numberthree.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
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

// FIRST, SECOND and LAST, each of an EIGENVALUES item of its own fed by
// argument, as linked on a board: in compute order, the pick after its
// EIGENVALUES.
struct AlonePicks {
    std::vector<std::unique_ptr<Calculus> > items;
    const char *names[3] = {"FIRST1", "SECOND1", "LAST1"};

    explicit AlonePicks(Calculus *argument)
    {
        for (const char *keyword : {"FIRST", "SECOND", "LAST"}) {
            items.push_back(make("EIGENVALUES"));
            Calculus *eig = items.back().get();
            Link::join(argument, eig, 1, false);
            items.push_back(make(keyword));
            Link::join(eig, items.back().get(), 1, false);
        }
    }

    void printOn(Graph &g, const std::string &name, const char *kind)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->setGraph(&g);
            items[i]->compute(true);
            if (i % 2 == 0)
                continue;
            std::printf("%s %s %s", name.c_str(), kind, names[i / 2]);
            if (items[i]->getError())
                std::printf(" !%s", qPrintable(items[i]->getToolTipText()));
            else
                print(*items[i]);
            std::printf("\n");
        }
    }
};

// A matrix typed in, whatever the graph.
class Given : public Invariant
{
public:
    Given()
    {
        name = QStringLiteral("M");
        sRows = sCols = QStringLiteral("n");
    }
    std::vector<double> cells;
    int order = 0;

protected:
    void recompute() override
    {
        for (int i = 0; i < order; ++i)
            for (int j = 0; j < order; ++j)
                value[i][j] = cells[size_t(i) * order + j];
        nbRows = nbCols = order;
    }
};

int runMatrices()
{
    Graph g(QStringLiteral("census"), false);
    g.loadg6(QStringLiteral("C"), true);
    std::vector<std::unique_ptr<Calculus> > owned;
    const auto item = [&owned](const char *keyword, Calculus *argument, Calculus *second = nullptr) {
        owned.push_back(make(keyword));
        owned.back()->setArgSlot(1, argument);
        if (second)
            owned.back()->setArgSlot(2, second);
        return owned.back().get();
    };
    const char *keywords[] = {"EIGENVALUES", "EIGENVECTORS", "DETERMINANT", "INERTIA", "INVERT", "CHOLESKY"};
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string name, kind;
        int power = 0, n = 0;
        if (!(in >> name >> kind >> power >> n) || n < 1 || n > 32 || power < 1 || power > 64)
            continue;
        // Items fresh for each matrix: nothing is kept from the last.
        owned.clear();
        Given given;
        given.order = n;
        given.cells.assign(size_t(n) * n, 0.0);
        for (double &x : given.cells) {
            std::string word;
            in >> word;
            x = std::strtod(word.c_str(), nullptr);
        }
        // The power by squares, as a board builds M^16 from M*M.
        std::vector<Calculus *> chain{&given};
        Calculus *result = nullptr, *square = &given;
        for (int p = power; p > 0; p >>= 1) {
            if (p & 1) {
                result = result ? item("*", result, square) : square;
                chain.push_back(result);
            }
            if (p > 1) {
                square = item("*", square, square);
                chain.push_back(square);
            }
        }
        for (Calculus *c : chain) {
            c->setGraph(&g);
            c->compute(true);
        }
        std::printf("%s %s M", name.c_str(), kind.c_str());
        if (result->getError()) {
            std::printf(" !%s\n", qPrintable(result->getToolTipText()));
            continue;
        }
        std::printf(" %d", result->nbRows);
        print(*result);
        std::printf("\n");
        std::vector<std::pair<const char *, Calculus *> > items;
        for (const char *keyword : keywords)
            items.emplace_back(keyword, item(keyword, result));
        for (const char *keyword : {"FIRST", "SECOND", "LAST"})
            items.emplace_back(keyword, item(keyword, items.front().second));
        for (const auto &named : items) {
            Calculus *c = named.second;
            c->setGraph(&g);
            c->compute(true);
            std::printf("%s %s %s", name.c_str(), kind.c_str(), named.first);
            if (c->getError())
                std::printf(" !%s", qPrintable(c->getToolTipText()));
            else
                print(*c);
            std::printf("\n");
        }
        AlonePicks(result).printOn(g, name, kind.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--matrices") == 0)
        return runMatrices();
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
    std::vector<std::unique_ptr<AlonePicks> > alone;
    for (const Kind &kind : kinds)
        alone.emplace_back(new AlonePicks(kind.chain.back()));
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
            if (!timing)
                alone[k]->printOn(g, line, kinds[k].name);
        }
    }
    if (timing)
        for (int i = 0; i < itemCount; ++i)
            std::printf("%-12s %8ld runs  %8.3f s  %8.2f us each\n", keywords[i], runs[size_t(i)], seconds[size_t(i)],
                        runs[size_t(i)] ? 1e6 * seconds[size_t(i)] / runs[size_t(i)] : 0.0);
    return 0;
}
