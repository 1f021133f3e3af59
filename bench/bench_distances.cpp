// Prints the time per recompute of every distance item at n = 32, on a
// G(32, 1/2) graph, on a sparse connected graph (a random tree with a few
// more edges), on a cycle with eight chords (no bridge, no cut vertex) and on
// the path P32 (the deepest searches), with the heap allocations per recompute.
#include "alloccounter.h"
#include "recomputetimer.h"
#include "graph/utils.h"

#include <cstdio>

int main(int argc, char **argv)
{
    qvn_srand(32);
    Graph half("G(32,1/2)", false);
    half.randomGraph(32);
    half.addEdge(0, 1);
    Graph sparse("sparse", false);
    sparse.clear();
    for (int i = 0; i < 32; ++i)
        sparse.addNode();
    for (int j = 1; j < 32; ++j)
        sparse.addEdge(qvn_rand(j), j);
    for (int k = 0; k < 8; ++k)
        sparse.addEdge(qvn_rand(32), qvn_rand(32));
    sparse.addEdge(0, 1);
    // Without a bridge or a cut vertex, so the removal impacts treat every edge and vertex.
    Graph ring("C32+chords", false);
    ring.clear();
    for (int i = 0; i < 32; ++i)
        ring.addNode();
    for (int i = 0; i < 32; ++i)
        ring.addEdge(i, (i + 1) % 32);
    for (int k = 0; k < 8; ++k)
        ring.addEdge(qvn_rand(32), qvn_rand(32));
    Graph path("P32", false);
    path.clear();
    for (int i = 0; i < 32; ++i)
        path.addNode();
    for (int i = 0; i + 1 < 32; ++i)
        path.addEdge(i, i + 1);

    // Keywords on the command line narrow the list.
    const QStringList keywords = keywordsFrom(
        argc, argv,
        {"WIENER",   "DISTANCES", "HARARY",       "TRANSMISSION", "AVDIST",
         "DIAMETER", "RADIUS",    "ECCENTRICITY", "HARMONIC",     "CLOSENESS",
         "SUMDISTP", "DISTCLOSESTLEAF", "BALABAN", "SZEGED",      "SBETWEENNESS",
         "MBETWEENNESS", "GIRTH", "INGIRTH", "INDIAMETER", "INSHORTESTPATH", "CUT", "NCUT",
         "NWIENERIMPACT", "EWIENERIMPACT", "NAVDISTIMPACT", "EAVDISTIMPACT"});
    measureKeywords(keywords, {{&half, "G(32,1/2)"}, {&sparse, "sparse"}, {&ring, "C32+chords"}, {&path, "P32"}});
    return 0;
}
