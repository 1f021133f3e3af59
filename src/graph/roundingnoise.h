#ifndef QVN_ROUNDINGNOISE_H
#define QVN_ROUNDINGNOISE_H

#include <cfloat>

// The widest rounding the eigen-solver or the Cholesky factorization of order
// n may leave on a result that is 0 in truth, for a matrix of the given scale
// (a bound on its 2-norm such as the largest absolute row sum): the zeros of
// graph matrices up to order 32 come out 100 to 500 times nearer 0. Only a
// band in which to look for zeros more closely.
inline double roundingNoise(int n, double scale)
{
    return 8.0 * n * DBL_EPSILON * scale;
}

// The rounding the eigen-solver leaves on an eigenvalue near 0 of a symmetric
// matrix of order n and 2-norm at most norm: Householder's reduction and the
// QL rotations are backward stable,
// and on the adjacency matrices, Laplacians, signless and normalized
// Laplacians and distance matrices of 90,000 graphs of order 2 to 32 (twin
// classes, complete bipartite, random) the zero eigenvalues came out within
// 4.5 eps times the norm. Below it a true eigenvalue cannot be told from 0 by
// floating point; 1e-13 beside a norm of 32 (14 eps times it) can. A matrix
// of order 1 is its eigenvalue, exactly.
inline double eigenRounding(int n, double norm)
{
    return n <= 1 ? 0.0 : 8.0 * DBL_EPSILON * norm;
}

// By how much an eigenvalue the solver gives for a block of order n may miss
// the true one, norm being at least the block's 2-norm, worked out from its
// entries (never from the eigenvalues it bounds): 2 n eps, at least 32 eps,
// times the norm. Measured, not proved: on the graph matrices of every graph
// of order 8 or less and 776 of order up to 32 (their sums, powers and
// scaled copies too) the solver missed by at most 9.2 eps at order 8 and 21
// eps at order 32 times the largest eigenvalue, which the norm is at least:
// a margin of three and more. A matrix of order 1 is its eigenvalue, exactly.
inline double eigenvalueBound(int n, double norm)
{
    return n <= 1 ? 0.0 : (n < 16 ? 32.0 : 2.0 * n) * DBL_EPSILON * norm;
}

#endif
