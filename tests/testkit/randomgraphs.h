#ifndef QVN_TEST_RANDOMGRAPHS_H
#define QVN_TEST_RANDOMGRAPHS_H

#include <QStringList>

namespace RandomGraphs {

// `count` graph strings of order n, each with its own edge probability drawn
// in [0.25, 0.9]; the same seed gives the same list.
QStringList strings(int count, int n, unsigned seed);

} // namespace RandomGraphs

#endif
