#ifndef QVN_OPERSUMPRODUCT_H
#define QVN_OPERSUMPRODUCT_H

#include "operators/pairedsum.h"

// SUMPRODUCT: the scalar product of two values of one shape.
class operSUMPRODUCT : public PairedSum
{
public:
    explicit operSUMPRODUCT(bool withDisplay);
    ~operSUMPRODUCT() override;
};

#endif
