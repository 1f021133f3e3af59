/*
 * Copies a caller's evaluation beside its graph string and prints it to stderr.
 */
#include "solution.h"

#include <cstdio>

Solution::Solution(Eval *e, QString text) : graph(text)
{
    if (e)
        eval.copy(e);
}

void Solution::display() const
{
    std::fprintf(stderr, "%s\n", eval.display().toLocal8Bit().constData());
    std::fflush(stderr);
}
