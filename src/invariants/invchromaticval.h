#ifndef QVN_INVCHROMATICVAL_H
#define QVN_INVCHROMATICVAL_H

#include "invariants/chromaticsearch.h"
#include "invariants/exactsetitem.h"

// The colour (from 1) of each vertex in the optimal colouring the exact
// search ends with. An error on the empty graph and on one vertex; components
// of a disconnected graph share the colours.
class invCHROMATICVAL : public ExactSetItem
{
public:
    explicit invCHROMATICVAL(bool withDisplay);
    ~invCHROMATICVAL() override;

protected:
    void recompute() override;

private:
    ChromaticSearch colouring;
};

#endif
