#ifndef QVN_INVDBETWEENNESS_H
#define QVN_INVDBETWEENNESS_H

#include "invariants/pathbetweenness.h"

// Distance-betweenness (n x n): edge betweenness with each pair's share
// divided by the pair's distance.
class invDBETWEENNESS : public PathBetweenness
{
public:
    explicit invDBETWEENNESS(bool withDisplay);
};

#endif
