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

void assembleDegreeMatrix(const Graph *g, QVector<QVector<double> > &m, int n, double offDiagonal)
{
    for (int i = 0; i < n; ++i)
        m[i][i] = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (g->edge(i, j)) {
                m[i][j] = m[j][i] = offDiagonal;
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

QString graphSpectrum(const Graph *g, SpectrumOf kind, QVector<QVector<double> > &work, int minOrder,
                      QVector<double> &eigenvalues)
{
    const int n = g->getNbNodes();
    if (n < minOrder)
        return QStringLiteral("Undefined for fewer than %1 vertices").arg(minOrder);
    if (kind == AdjacencySpectrum)
        assembleAdjacency(g, work, n);
    else
        assembleDegreeMatrix(g, work, n, -1.0);
    if (!spectrum(work, n, eigenvalues))
        return QStringLiteral("Numerical error");
    return QString();
}

} // namespace InvTools
