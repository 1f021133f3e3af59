#ifndef QVN_BENCH_PLOTTABLE_H
#define QVN_BENCH_PLOTTABLE_H

#include "analysis/analyst.h"

#include <random>

// A table of `rows` graphs with SIZE and an ENERGY that grows with it, the
// same for every run, for the plot's benchmarks.
inline void fillPlotTable(Analyst &a, int rows)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> size(8, 36);
    std::uniform_real_distribution<double> spread(0.0, 4.0);
    a.clear();
    a.setHeader({QStringLiteral("SIZE"), QStringLiteral("ENERGY")});
    for (int i = 0; i < rows; ++i) {
        const int m = size(rng);
        a.push_back({double(m), 6.0 + 0.6 * m + spread(rng)}, i, QStringLiteral("H??????"));
    }
    a.buildTable();
}

#endif
