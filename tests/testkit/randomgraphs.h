#ifndef QVN_TEST_RANDOMGRAPHS_H
#define QVN_TEST_RANDOMGRAPHS_H

#include <QStringList>

namespace RandomGraphs {

// `count` graph strings of order n, each with its own edge probability drawn
// in [0.25, 0.9]; the same seed gives the same list.
QStringList strings(int count, int n, unsigned seed);

// `count` graph strings in all, as many of each order 2 to 9 (random edge
// probabilities, so some graphs are disconnected); the same seed gives the same list.
QStringList mixedOrders(int count, unsigned seed);

} // namespace RandomGraphs

#endif
