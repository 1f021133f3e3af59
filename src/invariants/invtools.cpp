#include "invariants/invtools.h"

#include "graph/eig.h"

#include <memory>

namespace InvTools {

void assembleAdjacency(const Graph *g, QVector<QVector<double> > &m, int n)
{
    for (int i = 0; i < n; ++i) {
        m[i][i] = 0.0;
        for (int j = i + 1; j < n; ++j)
            m[i][j] = m[j][i] = g->edge(i, j) ? 1.0 : 0.0;
    }
}

void assembleLaplacian(const Graph *g, QVector<QVector<double> > &m, int n)
{
    for (int i = 0; i < n; ++i)
        m[i][i] = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (g->edge(i, j)) {
                m[i][j] = m[j][i] = -1.0;
                m[i][i] += 1.0;
                m[j][j] += 1.0;
            } else {
                m[i][j] = m[j][i] = 0.0;
            }
        }
}

bool spectrum(const QVector<QVector<double> > &m, int n, QVector<double> &eigenvalues)
{
    // The decomposition works on its own copy; it is gone before m is written again.
    std::unique_ptr<Eig> eig(new Eig(m, n));
    if (!eig->succeeded())
        return false;
    eigenvalues = eig->eigvals();
    return eigenvalues.size() == n;
}

} // namespace InvTools
