// Prints the time per recompute of every elementary invariant on K32 and on a
// G(32, 1/2) graph, and the heap allocations per recompute (only the spectral
// items should allocate: they make a fresh decomposition each time).
#include "recomputetimer.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "invariants/invorder.h"
#include "invariants/invsize.h"
#include "invariants/invdegmax.h"
#include "invariants/invdegmin.h"
#include "invariants/invdegrees.h"
#include "invariants/invpending.h"
#include "invariants/invkcherries.h"
#include "invariants/invdensity.h"
#include "invariants/invplatt.h"
#include "invariants/invrandic.h"
#include "invariants/invzagrebm1.h"
#include "invariants/invzagrebm2.h"
#include "invariants/invga.h"
#include "invariants/invabc.h"
#include "invariants/invirrdiv.h"
#include "invariants/invirrmult.h"
#include "invariants/invtriangles.h"
#include "invariants/invk4.h"
#include "invariants/invclaws.h"
#include "invariants/invcluscoef.h"
#include "invariants/invgcluscoef.h"
#include "invariants/invadjacency.h"
#include "invariants/invlaplacian.h"
#include "invariants/invsllaplacian.h"
#include "invariants/invnlaplacian.h"
#include "invariants/invmodularity.h"
#include "invariants/invcomneigh.h"
#include "invariants/invidentity.h"
#include "invariants/invonemat.h"
#include "invariants/invonevec.h"
#include "invariants/invnumero.h"
#include "invariants/invkirchhoff.h"
#include "invariants/invenergy.h"
#include "invariants/invee.h"
#include "invariants/invalgconn.h"
#include "invariants/invhomolumo.h"
#include "invariants/invchemenergy.h"

#include <cstdio>
#include <functional>
#include <memory>

// Walks a table of keywords and factories and times each resulting item on two graphs that main
// builds once, a complete one and a random one. For each pairing a new item is made, handed to the
// timer with its labels, and destroyed, so no cached value passes from one measurement to the
// next. The graphs are shared by all rows, so an item that altered one would change the input of
// the rows after it.
struct Row {
    const char *keyword;
    // Returns a new object through a raw pointer, so whoever calls it must take ownership. The
    // bool goes straight to the item's constructor.
    std::function<Calculus *(bool)> make;
};

// The order here is the order of measurement. An item is measured only if it has a row, and a new
// row also needs the item's header included above. The declared return type converts each derived
// pointer to Calculus * inside the lambda, so all rows fit the same function type.
static const Row rows[] = {
    {"ORDER", [](bool d) -> Calculus * { return new invORDER(d); }},
    {"SIZE", [](bool d) -> Calculus * { return new invSIZE(d); }},
    {"DEGMAX", [](bool d) -> Calculus * { return new invDEGMAX(d); }},
    {"DEGMIN", [](bool d) -> Calculus * { return new invDEGMIN(d); }},
    {"DEGREES", [](bool d) -> Calculus * { return new invDEGREES(d); }},
    {"PENDING", [](bool d) -> Calculus * { return new invPENDING(d); }},
    {"KCHERRIES", [](bool d) -> Calculus * { return new invKCHERRIES(d); }},
    {"DENSITY", [](bool d) -> Calculus * { return new invDENSITY(d); }},
    {"PLATT", [](bool d) -> Calculus * { return new invPLATT(d); }},
    {"RANDIC", [](bool d) -> Calculus * { return new invRANDIC(d); }},
    {"ZAGREBM1", [](bool d) -> Calculus * { return new invZAGREBM1(d); }},
    {"ZAGREBM2", [](bool d) -> Calculus * { return new invZAGREBM2(d); }},
    {"GA", [](bool d) -> Calculus * { return new invGA(d); }},
    {"ABC", [](bool d) -> Calculus * { return new invABC(d); }},
    {"IRRDIV", [](bool d) -> Calculus * { return new invIRRDIV(d); }},
    {"IRRMULT", [](bool d) -> Calculus * { return new invIRRMULT(d); }},
    {"TRIANGLES", [](bool d) -> Calculus * { return new invTRIANGLES(d); }},
    {"K4", [](bool d) -> Calculus * { return new invK4(d); }},
    {"CLAWS", [](bool d) -> Calculus * { return new invCLAWS(d); }},
    {"CLUSCOEF", [](bool d) -> Calculus * { return new invCLUSCOEF(d); }},
    {"GCLUSCOEF", [](bool d) -> Calculus * { return new invGCLUSCOEF(d); }},
    {"ADJACENCY", [](bool d) -> Calculus * { return new invADJACENCY(d); }},
    {"LAPLACIAN", [](bool d) -> Calculus * { return new invLAPLACIAN(d); }},
    {"SLLAPLACIAN", [](bool d) -> Calculus * { return new invSLLAPLACIAN(d); }},
    {"NLAPLACIAN", [](bool d) -> Calculus * { return new invNLAPLACIAN(d); }},
    {"MODULARITY", [](bool d) -> Calculus * { return new invMODULARITY(d); }},
    {"COMNEIGH", [](bool d) -> Calculus * { return new invCOMNEIGH(d); }},
    {"IDENTITY", [](bool d) -> Calculus * { return new invIDENTITY(d); }},
    {"ONEMAT", [](bool d) -> Calculus * { return new invONEMAT(d); }},
    {"ONEVEC", [](bool d) -> Calculus * { return new invONEVEC(d); }},
    {"NUMERO", [](bool d) -> Calculus * { return new invNUMERO(d); }},
    {"KIRCHHOFF", [](bool d) -> Calculus * { return new invKIRCHHOFF(d); }},
    {"ENERGY", [](bool d) -> Calculus * { return new invENERGY(d); }},
    {"EE", [](bool d) -> Calculus * { return new invEE(d); }},
    {"ALGCONN", [](bool d) -> Calculus * { return new invALGCONN(d); }},
    {"HOMOLUMO", [](bool d) -> Calculus * { return new invHOMOLUMO(d); }},
    {"CHEMENERGY", [](bool d) -> Calculus * { return new invCHEMENERGY(d); }},
};

static void measure(const Row &row, Graph &g, const char *graphName)
{
    // The unique_ptr takes over the pointer from the factory and deletes the item when this
    // function returns, before the next graph is measured.
    std::unique_ptr<Calculus> item(row.make(false));
    measureRecompute(*item, g, row.keyword, graphName);
}

int main()
{
    // Seeded before the random graph is drawn, so that repeated runs measure the same graph and
    // their times can be compared.
    qvn_srand(32);
    Graph complete("K32", false);
    // Emptied first so that the loop below starts from no vertices and the indices 0 to 31 used
    // for the edges cover the whole graph.
    complete.clear();
    for (int i = 0; i < 32; ++i)
        complete.addNode();
    // Each unordered pair is added once and no vertex is joined to itself: vertex 0 gets 31 edges
    // here, vertex 1 gets 30 more, down to none for vertex 31, 496 in all.
    for (int i = 0; i < 32; ++i)
        for (int j = i + 1; j < 32; ++j)
            complete.addEdge(i, j);
    Graph half("G(32,1/2)", false);
    half.randomGraph(32);
    // Added after the random draw, this edge guarantees that vertices 0 and 1 are adjacent
    // whatever was drawn, so the graph is never edgeless.
    half.addEdge(0, 1);

    std::printf("%-16s %-11s %15s %22s\n", "item", "graph", "per recompute", "heap per recompute");
    // Taken by reference, so the std::function in a row is not copied. Both graphs are measured
    // before moving on, which puts the two results for an item next to each other.
    for (const Row &row : rows) {
        measure(row, complete, "K32");
        measure(row, half, "G(32,1/2)");
    }
    return 0;
}
