#ifndef QVN_TEST_CONNECTEDGRAPHS7_H
#define QVN_TEST_CONNECTEDGRAPHS7_H

#include <QStringList>

// The 853 connected graphs of order 7, up to isomorphism, as graph6 strings.
namespace ConnectedGraphs7 {
QStringList graph6();
} // namespace ConnectedGraphs7

#endif
