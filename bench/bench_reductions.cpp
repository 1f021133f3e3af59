// Prints the time per recompute of the reduction, selection and graph-matrix
// operators on arguments of a G(32, 1/2) graph (the 32 x 32 adjacency matrix,
// the 32 degrees, a number), and the heap allocations per recompute (none
// expected). Arguments are computed once; only the operator recomputes.
#include "alloccounter.h"
#include "recomputetimer.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/invconstant.h"

#include <cstdio>
#include <memory>
#include <vector>

// Arguments not given are null, which ends the argument loop in measure.
struct Row {
    const char *keyword;
    const char *args[3]; // factory keywords, or "#x" for the constant x
};

static const Row rows[] = {
    {"MAX", {"ADJACENCY"}},
    {"MIN", {"ADJACENCY"}},
    {"SUM", {"ADJACENCY"}},
    {"AVERAGE", {"ADJACENCY"}},
    {"VAR", {"ADJACENCY"}},
    {"NBVALUES", {"ADJACENCY"}},
    {"NBVALUES", {"DEGREES"}},
    {"MAXCOL", {"ADJACENCY"}},
    {"MINCOL", {"ADJACENCY"}},
    {"SUMCOL", {"ADJACENCY"}},
    {"MAXROW", {"ADJACENCY"}},
    {"MINROW", {"ADJACENCY"}},
    {"SUMROW", {"ADJACENCY"}},
    {"SUMGE", {"ADJACENCY", "#0.5"}},
    {"SUMPRODUCT", {"ADJACENCY", "ADJACENCY"}},
    {"MANHATTANDIST", {"ADJACENCY", "ADJACENCY"}},
    {"NBEQ", {"ADJACENCY", "ADJACENCY"}},
    {"NBEQ", {"DEGREES", "DEGREES"}},
    {"CENTRALIZATION", {"DEGREES"}},
    {"FIRST", {"ADJACENCY"}},
    {"SECOND", {"ADJACENCY"}},
    {"LAST", {"ADJACENCY"}},
    {"VALUE AT", {"DEGREES", "#17"}},
    {"ROW", {"ADJACENCY", "#17"}},
    {"MINEDGE", {"ADJACENCY"}},
    {"MAXEDGE", {"ADJACENCY"}},
    {"AVERAGEEDGE", {"ADJACENCY"}},
    {"MOMENT", {}},
    {"MOMENT", {"DEGREES"}},
    {"NODEIMPACT", {"SIZE"}},
    {"NODEIMPACT", {"ORDER"}},
    {"SORT", {"DEGREES"}},
    {"TRANSPOSE", {"ADJACENCY"}},
    {"SLLAPLACIANOF", {"ADJACENCY"}},
    {"EPROD", {"DEGREES"}},
    {"ESUM", {"DEGREES"}},
    {"GAMATRIX", {"DEGREES"}},
    {"NORMALIZEMAT", {"DEGREES"}},
    {"INVERT", {"SLLAPLACIAN"}},
};

// Returns an item already computed, which the caller must own. A spec such as "#0.5" becomes a 1 x
// 1 constant holding 0.5; one without the mark is looked up as a factory keyword.
static Calculus *makeArgument(const char *spec, Graph &g)
{
    Calculus *c;
    if (spec[0] == '#') {
        invConstant *k = BuildCalculus::makeConstant(false);
        k->loadData(1, 1, {QString::fromLatin1(spec + 1).toDouble()});
        c = k;
    } else {
        c = BuildCalculus::makeCalculus(QString::fromLatin1(spec), false);
    }
    c->setGraph(&g);
    c->compute(true);
    return c;
}

static void measure(const Row &row, Graph &g)
{
    // Declared before the operator so that it is destroyed after it: the operator's slots are
    // given plain pointers to these arguments.
    std::vector<std::unique_ptr<Calculus> > args;
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QString::fromLatin1(row.keyword), false));
    item->setGraph(&g);
    QString label = QString::fromLatin1(row.keyword) + QLatin1Char('(');
    // Argument slots count from 1 while the array counts from 0. The label grows alongside, giving
    // for instance SUMGE(ADJACENCY,#0.5).
    for (int k = 0; k < 3 && row.args[k]; ++k) {
        args.emplace_back(makeArgument(row.args[k], g));
        item->setArgSlot(k + 1, args.back().get());
        label += (k ? QStringLiteral(",") : QString()) + QString::fromLatin1(row.args[k]);
    }
    label += QLatin1Char(')');
    // A first compute outside the timing shows whether the operator accepts its arguments. An
    // error is only printed, and the row is still timed, so its figures then describe the error
    // path.
    item->compute(true);
    if (item->getError())
        std::printf("%s: in error (%s)\n", qPrintable(label), qPrintable(item->getToolTipText()));
    const RecomputeFigures f = timeRecomputes(*item, g);
    // The widths match the header in main: 12 digits plus " us" fill its 15 columns, and 10 plus "
    // allocations" its 22.
    std::printf("%-36s %12.3f us %10.2f allocations\n", qPrintable(label), f.micros, f.allocations);
}

int main()
{
    // A fixed seed keeps the graph the same from run to run, so that figures can be compared.
    qvn_srand(32);
    Graph half("G(32,1/2)", false);
    half.randomGraph(32);
    // Whatever was drawn, the graph has at least this edge, so the edge operators have something
    // to work on.
    half.addEdge(0, 1);
    std::printf("%-36s %15s %22s\n", "operator on G(32,1/2)", "per recompute", "heap per recompute");
    // Arguments are built and computed afresh for each row, so no row depends on the one before;
    // only the graph is shared.
    for (const Row &row : rows)
        measure(row, half);
    return 0;
}
