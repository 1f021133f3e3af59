#ifndef QVN_TEST_CHAINKIT_H
#define QVN_TEST_CHAINKIT_H

#include <initializer_list>

class Calculus;
class Graph;

// Puts the items on g, moves g's counter and computes them in the order
// given (arguments first), as the board does in one evaluation.
void computeChain(Graph &g, std::initializer_list<Calculus *> items);

#endif
