#ifndef QVN_SPECTRALOPERATOR_H
#define QVN_SPECTRALOPERATOR_H

#include "operators/slotoperator.h"

#include "graph/eig.h"

#include <optional>

// A one-argument operator read from the eigen-decomposition of a square
// symmetric matrix of order 2 to 32 with finite entries.
class SpectralOperator : public SlotOperator<1>
{
public:
    ~SpectralOperator() override;

    QString formula() override;

protected:
    // The argument checks under the item's message prefix, then the success
    // message and the decomposition of argument 1 into eig (eigenvectors only
    // when asked). False when the error protocol has run: a refused argument,
    // or a decomposition that failed (an overflow, the rotation cap).
    bool decompose(const QString &prefix, const QString &success, bool withVectors, std::optional<Eig> &eig);
};

#endif
