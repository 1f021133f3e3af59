#ifndef QVN_INVTRIANGLES_H
#define QVN_INVTRIANGLES_H

#include "items/invariant.h"

// Number of triangles (K3 subgraphs): 0 on the empty graph, on one vertex
// and on any triangle-free graph; the sum over the components otherwise.
class invTRIANGLES : public Invariant
{
public:
    explicit invTRIANGLES(bool withDisplay);
    ~invTRIANGLES() override;

protected:
    void recompute() override;
};

#endif
