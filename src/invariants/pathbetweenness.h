#ifndef QVN_PATHBETWEENNESS_H
#define QVN_PATHBETWEENNESS_H

#include "invariants/distanceinvariant.h"
#include "invariants/pathenumeration.h"

// Base of the shortest-path betweenness items: each pair of vertices spreads
// one unit, optionally divided by its distance or its square, equally over its
// shortest paths. Edge items give the n x n edge values; vertex items sum the
// values of the edges at each vertex (n x 1). 0 x 0 (0 x 1) on the empty
// graph, 0 on one vertex; a disconnected graph is an error with the empty value.
class PathBetweenness : public DistanceInvariant
{
public:
    enum Shape { EdgeValues, VertexSums };

    PathBetweenness(bool withDisplay, const char *keyword, const char *latex, const char *text,
                    PathEnumeration::Weight weight, Shape shape, ReportProfile profile);

protected:
    void recompute() override;

private:
    PathEnumeration paths;
    const PathEnumeration::Weight weight;
    const Shape shape;
};

#endif
