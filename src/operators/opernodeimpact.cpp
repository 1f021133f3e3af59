/*
 * Measures how much an invariant changes when each vertex is deleted in turn. The argument item is
 * attached to a private copy of the graph, computed once for the base value and once for each
 * deletion, then given back to the real graph. With the number of edges on a triangle, the base is
 * 3, each deletion leaves 1, and each entry is -2.
 */
#include "operators/opernodeimpact.h"

#include "graph/graph.h"

operNODEIMPACT::operNODEIMPACT(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString doc = QStringLiteral("Impact of the removal of each node on the invariant given as argument.");
    setupOperator(QStringLiteral("NODEIMPACT"), doc, doc, withDisplay);
    work.reset(new Graph(QStringLiteral("NODEIMPACT"), false));
}

operNODEIMPACT::~operNODEIMPACT() = default;

void operNODEIMPACT::computeArgumentOn(Graph *g)
{
    // A refused edit moves the counter and nothing else.
    while (g->getID() == argument1->getCachedID())
        g->addEdge(0, 0);
    argument1->compute(true);
}

void operNODEIMPACT::recompute()
{
    if (!argumentReady())
        return;
    if (argument1->getCalcType() != 0 || argument1->nbRows != 1 || argument1->nbCols != 1) {
        failWith(QStringLiteral("NODEIMPACT needs an invariant value as argument"));
        return;
    }
    const int n = graph->getNbNodes();
    setResult(n, 1, QStringLiteral("n"), QStringLiteral("1"));
    // A reference, so v[0][0] reads the latest forced computation; the base must therefore be
    // saved as a number.
    const QVector<QVector<double> > &v = argument1->value;
    work->copy(graph);
    argument1->setGraph(work.get());
    computeArgumentOn(work.get());
    const double base = v[0][0];
    bool failed = false;
    for (int i = 0; i < n; ++i) {
        // A fresh copy each time, since the previous pass removed a vertex.
        work->copy(graph);
        work->remNode(i);
        computeArgumentOn(work.get());
        // The failure is only noted here: leaving the loop by a return would keep the argument
        // attached to the working graph.
        failed = failed || argument1->getError();
        value[i][0] = v[0][0] - base;
    }
    argument1->setGraph(graph);
    computeArgumentOn(graph);
    if (failed)
        failKeepingLabels(QStringLiteral("The argument fails without some vertex"));
}
