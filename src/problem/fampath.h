#ifndef QVN_FAMPATH_H
#define QVN_FAMPATH_H

#include "problem/family.h"

// "PATH": 1 when the graph is a tree with exactly two leaves, else 0. Error
// on the empty graph and on one vertex; 0 in error on a disconnected graph.
class famPATH : public Family
{
public:
    explicit famPATH(bool withDisplay);
    ~famPATH() override;

protected:
    void recompute() override;
};

#endif
