/*
 * Turns graph snapshots into adjacency and degree matrices and computes spectra for the
 * invariants. The Graph overloads take a snapshot and pass it to the snapshot versions. The
 * spectrum functions run a SpectrumSolver, and either leave the eigenvalues in it or copy them
 * out.
 */
#include "invariants/invtools.h"

#include <memory>

namespace InvTools {

void assembleAdjacency(const GraphSnapshot &s, QVector<QVector<double> > &m)
{
    for (int i = 0; i < s.n; ++i) {
        double *row = m[i].data();
        for (int j = 0; j < s.n; ++j)
            row[j] = (s.rows[i] >> j) & 1u ? 1.0 : 0.0;
    }
}

void assembleAdjacency(const Graph *g, QVector<QVector<double> > &m, int n)
{
    GraphSnapshot s = g->snapshot();
    Q_ASSERT(n == s.n);
    // Q_ASSERT vanishes in release builds; the smaller order then still bounds the writes.
    s.n = qMin(n, s.n);
    assembleAdjacency(s, m);
}

void assembleDegreeMatrix(const GraphSnapshot &s, QVector<QVector<double> > &m, double offDiagonal)
{
    for (int i = 0; i < s.n; ++i) {
        double *row = m[i].data();
        for (int j = 0; j < s.n; ++j)
            row[j] = (s.rows[i] >> j) & 1u ? offDiagonal : 0.0;
        // Replaces the 0 the loop left on the diagonal. With offDiagonal -1 every row then sums to
        // 0.
        row[i] = s.degree(i);
    }
}

void assembleDegreeMatrix(const Graph *g, QVector<QVector<double> > &m, int n, double offDiagonal)
{
    GraphSnapshot s = g->snapshot();
    Q_ASSERT(n == s.n);
    s.n = qMin(n, s.n);
    assembleDegreeMatrix(s, m, offDiagonal);
}

bool spectrum(const QVector<QVector<double> > &m, int n, QVector<double> &eigenvalues)
{
    // About 8 KB of work space: on the heap, as callers may sit deep in a stack.
    std::unique_ptr<SpectrumSolver> solver(new SpectrumSolver);
    if (!solver->solve(m, n))
        return false;
    // Copied because the solver is destroyed on return; after a failure the caller's vector keeps
    // its old contents.
    eigenvalues = QVector<double>(solver->eigenvalues(), solver->eigenvalues() + n);
    return true;
}

QString graphSpectrum(const Graph *g, SpectrumOf kind, SpectrumSolver &solver, int minOrder)
{
    const GraphSnapshot s = g->snapshot();
    const int n = s.n;
    if (n < minOrder)
        return QStringLiteral("Undefined for fewer than %1 vertices").arg(minOrder);
    const bool laplacian = kind == LaplacianSpectrum;
    for (int i = 0; i < n; ++i) {
        // Only the lower triangle and the diagonal are filled, which determines a symmetric
        // matrix.
        for (int j = 0; j < i; ++j) {
            const bool adjacent = (s.rows[i] >> j) & 1u;
            solver.at(i, j) = adjacent ? (laplacian ? -1.0 : 1.0) : 0.0;
        }
        solver.at(i, i) = laplacian ? s.degree(i) : 0.0;
    }
    if (!solver.solve(n))
        return QStringLiteral("Numerical error");
    return QString();
}

QString graphSpectrum(const Graph *g, SpectrumOf kind, QVector<QVector<double> > &, int minOrder,
                      QVector<double> &eigenvalues)
{
    std::unique_ptr<SpectrumSolver> solver(new SpectrumSolver);
    const QString problem = graphSpectrum(g, kind, *solver, minOrder);
    // An empty message means success; otherwise eigenvalues is left untouched.
    if (problem.isEmpty())
        eigenvalues = QVector<double>(solver->eigenvalues(), solver->eigenvalues() + solver->order());
    return problem;
}

} // namespace InvTools
