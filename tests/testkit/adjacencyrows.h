#ifndef QVN_TEST_ADJACENCYROWS_H
#define QVN_TEST_ADJACENCYROWS_H

// Graphs for matrix tests as rows of 0 and 1, from graph6 text or from a
// rule on the pairs i < j. Header only.

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <vector>

using Adjacency = std::vector<std::vector<int> >;

inline Adjacency fromGraph6(const QByteArray &text)
{
    int n = text.at(0) - 63, bit = 0;
    Adjacency a(n, std::vector<int>(n, 0));
    for (int j = 1; j < n; ++j)
        for (int i = 0; i < j; ++i, ++bit)
            if (((text.at(1 + bit / 6) - 63) >> (5 - bit % 6)) & 1)
                a[i][j] = a[j][i] = 1;
    return a;
}

inline Adjacency fromEdges(int n, const std::function<bool(int, int)> &edge)
{
    Adjacency a(n, std::vector<int>(n, 0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = i != j && edge(std::min(i, j), std::max(i, j));
    return a;
}

#endif
