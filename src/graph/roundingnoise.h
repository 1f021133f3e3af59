#ifndef QVN_ROUNDINGNOISE_H
#define QVN_ROUNDINGNOISE_H

#include <cfloat>

// What the eigen-solver or the Cholesky factorization of order n may leave
// on a result that is 0 in truth, for a matrix of the given scale (a bound on
// its 2-norm, or the diagonal entry a pivot comes from). The residues met on
// graph matrices up to order 32 stay below a tenth of it; a true value that
// close to 0 cannot be told from 0 by these methods anyway.
inline double roundingNoise(int n, double scale)
{
    return 8.0 * n * DBL_EPSILON * scale;
}

#endif
