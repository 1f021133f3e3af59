#ifndef QVN_VECTORCOSINE_H
#define QVN_VECTORCOSINE_H

#include "operators/slotoperator.h"

// The cosine of the angle between two vectors of one shape, taken on their
// raw terms and clamped to [-1, 1] within 1e-6: CORR gives it, ANGLE its arc
// cosine. Labels "1", "1" from construction, kept through failures.
class VectorCosine : public SlotOperator<2>
{
public:
    ~VectorCosine() override;

    QString formula() override;

protected:
    explicit VectorCosine(bool angle);
    void recompute() override;

private:
    const bool angle;
};

#endif
