/*
 * Combines the edge count with vertex transmissions, which are read from the distance table and so
 * need searchAll to succeed first.
 */
#include "invariants/invbalaban.h"

#include <cmath>

invBALABAN::invBALABAN(bool withDisplay)
    : DistanceInvariant(withDisplay, "BALABAN",
                        "Balaban index, defined as $\\frac{m}{m-n+2} \\sum_{(i,j)\\in E}\\frac{1}{\\sqrt{t_i t_j}}$ "
                        "where $t_i$ is the transmission of the vertex $i$, $m$ the number of edges and $n$ the number "
                        "of vertices.",
                        "Balaban index, defined as J = m/(m-n+2) Sum{(i,j) in E} [1/sqrt(ti * tj)] where ti is the "
                        "transmission of the vertex i, m the number of edges and n the number of vertices.",
                        "1", "1", ScalarProfile)
{
}

void invBALABAN::recompute()
{
    const int n = readGraph();
    const int m = table.edges();
    // This test guards the division below. A connected graph has m >= n - 1, making the divisor at
    // least 1; zero arises only for disconnected graphs, such as two vertices without an edge.
    if (m - n + 2 == 0 || !table.searchAll()) {
        failKeeping(0, 0);
        return;
    }
    double s = 0;
    for (int c = 0; c < n; ++c)
        for (int i = c + 1; i < n; ++i)
            if (table.adjacent(c, i))
                s += 1.0 / std::sqrt(double(table.transmission(c)) * double(table.transmission(i)));
    // In a triangle each transmission is 2, so s = 3 * 1/2 = 1.5 and the factor 3/2 gives 2.25.
    value[0][0] = (double(m) / double(m - n + 2)) * s;
    nbRows = nbCols = 1;
}
