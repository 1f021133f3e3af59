/*
 * Makes reproducible random graph strings: the order, a space, then the lower triangle of the
 * adjacency matrix row by row as 0 and 1.
 */
#include "randomgraphs.h"

#include <random>

QStringList RandomGraphs::strings(int count, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    QStringList graphs;
    for (int k = 0; k < count; ++k) {
        const double p = 0.25 + 0.65 * u(gen);
        QString s = QString::number(n) + QLatin1Char(' ');
        // Order 4 gives 1 + 2 + 3 = 6 digits.
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j)
                s += u(gen) < p ? QLatin1Char('1') : QLatin1Char('0');
        graphs << s;
    }
    return graphs;
}

QStringList RandomGraphs::mixedOrders(int count, unsigned seed)
{
    QStringList out;
    // A count of 80 gives ten graphs per order, each order with its own seed.
    for (int n = 2; n <= 9; ++n)
        out += strings(count / 8, n, seed + n);
    return out;
}
