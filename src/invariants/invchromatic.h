#ifndef QVN_INVCHROMATIC_H
#define QVN_INVCHROMATIC_H

#include "invariants/chromaticsearch.h"
#include "invariants/exactsetitem.h"

// Chromatic number: the fewest colours of a proper vertex colouring. An error
// on the empty graph and on one vertex; the largest chromatic number of the
// components on a disconnected graph.
class invCHROMATIC : public ExactSetItem
{
public:
    explicit invCHROMATIC(bool withDisplay);
    ~invCHROMATIC() override;

protected:
    void recompute() override;

private:
    ChromaticSearch colouring;
};

#endif
