#ifndef QVN_SOLUTION_H
#define QVN_SOLUTION_H

#include "eval.h"

#include <QString>

// One graph found by the search (as a graph string) with its own copy of its evaluation.
class Solution
{
public:
    Solution(Eval *eval, QString graph);

    QString getGraph() const { return graph; }
    Eval *getValue() { return &eval; }
    const Eval *getValue() const { return &eval; }
    void display() const;

private:
    Q_DISABLE_COPY(Solution)
    QString graph;
    Eval eval;
};

#endif
