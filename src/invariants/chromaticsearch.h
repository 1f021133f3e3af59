#ifndef QVN_CHROMATICSEARCH_H
#define QVN_CHROMATICSEARCH_H

#include "graph/graph.h"
#include "invariants/cliquesearch.h"

#include <QtGlobal>

// Exact colouring by backtracking along a fixed vertex order: vertices are
// taken out by low current degree (the first taken goes last), a first-fit
// colouring gives the first bound, and a vertex that opened a new colour is
// never recoloured. Each better complete colouring lowers the bound. Two
// shortcuts leave the result, the last improving colouring, unchanged: the
// walk stops once the bound meets the clique number, and a partial colouring
// that leaves some vertex without a colour below the bound is abandoned as if
// its branch had been walked to the end.
class ChromaticSearch
{
public:
    // Colours the graph of order n >= 1 given by bit rows; returns the
    // chromatic number.
    int run(int order, const quint32 *rows);
    // Colour of v (from 1) in the colouring the search ended with.
    int colourOf(int v) const { return best[v]; }

private:
    void buildOrder();
    void firstFit();
    void assign(int v, int c);
    void unassign(int v);
    // Gives v the lowest colour free among its neighbours; returns it.
    int colourFirstFit(int v);
    int lowestFreeColour(int v, int above) const;
    int positionOfOpening(int rank) const;
    bool hopeless() const;
    void search();
    // Recolours the last position below p that may take another colour and
    // colours forward from there. Returns the position below which the next
    // step backtracks, or -1 when no such position is left.
    int step(int p);

    int n = 0;
    const quint32 *adj = nullptr;
    int order[QVN_MAX_NODES] = {};
    int colour[QVN_MAX_NODES] = {};
    bool opening[QVN_MAX_NODES] = {};
    int best[QVN_MAX_NODES] = {};
    quint32 colourClass[QVN_MAX_NODES + 2] = {};
    int bound = 0;   // colours of the best complete colouring
    int current = 0; // highest colour among the coloured positions
    int floor = 0;   // the clique number: no colouring uses fewer colours
    CliqueSearch cliques;
};

#endif
