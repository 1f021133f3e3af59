#ifndef QVN_INVDBETWEENNESS2_H
#define QVN_INVDBETWEENNESS2_H

#include "invariants/pathbetweenness.h"

// Distance-betweenness 2 (n x n): edge betweenness with each pair's share
// divided by the square of the pair's distance.
class invDBETWEENNESS2 : public PathBetweenness
{
public:
    explicit invDBETWEENNESS2(bool withDisplay);
};

#endif
