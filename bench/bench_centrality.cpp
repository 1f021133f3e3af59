// Prints the time per recompute of the betweenness, centrality and flow items
// at n = 32 with the heap allocations per recompute: on a G(32, 1/2) graph, on
// a random tree with eight more edges, and on the layered graph with the most
// shortest paths (a vertex, ten layers of three, each joined to the next, and
// a last vertex: 147,622 shortest paths from the first vertex).
#include "alloccounter.h"
#include "recomputetimer.h"
#include "graph/utils.h"

#include <cstdio>

static void order32(Graph &g)
{
    g.clear();
    for (int i = 0; i < 32; ++i)
        g.addNode();
}

int main(int argc, char **argv)
{
    qvn_srand(22);
    Graph half("G(32,1/2)", false);
    half.randomGraph(32);
    half.addEdge(0, 1);
    Graph sparse("sparse", false);
    order32(sparse);
    for (int j = 1; j < 32; ++j)
        sparse.addEdge(qvn_rand(j), j);
    for (int k = 0; k < 8; ++k)
        sparse.addEdge(qvn_rand(32), qvn_rand(32));
    Graph layered("layered", false);
    order32(layered);
    for (int v = 1; v < 32; ++v) {
        const int layer = (v - 1) / 3;
        if (layer == 0)
            layered.addEdge(0, v);
        else
            for (int u = 3 * layer - 2; u <= 3 * layer; ++u)
                layered.addEdge(u, v);
    }

    // Keywords on the command line narrow the list.
    const QStringList keywords =
        keywordsFrom(argc, argv, {"BETWEENNESS", "DBETW", "DBETW2", "CENTRALITY", "DCENTRALITY", "DCENTRALITY2",
                                  "NBETWEENNESS", "CUTCENTRALITY", "IINDEX", "RESISTANCE", "NTHROUGHPUT",
                                  "INTENSITY", "RWBETWEENNESS", "DISSIPATION", "NDISSIPATION", "ELPATH", "RWINDEX"});
    measureKeywords(keywords, {{&half, "G(32,1/2)"}, {&sparse, "sparse"}, {&layered, "layered"}});
    return 0;
}
