#include "graph/layoutrun.h"

#include "graph/mds.h"

#include <QElapsedTimer>

#include <cstring>

LayoutRun::LayoutRun(Graph *graph) : QObject(graph), graph(graph)
{
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, &LayoutRun::slice);
}

LayoutRun::~LayoutRun() = default;

void LayoutRun::start(double scale, int dim)
{
    cancel();
    // MDS reads the drawn (best) graph and writes the current order's vertices.
    drawn = graph->bestSnapshot();
    order = graph->getNbNodes();
    layout.reset(new MDS(graph, scale, dim, MDS::InSteps));
    slice();
    if (layout)
        timer.start();
}

void LayoutRun::cancel()
{
    if (layout)
        end(false);
}

bool LayoutRun::drawnGraphKept() const
{
    const GraphSnapshot now = graph->bestSnapshot();
    return now.n == drawn.n && graph->getNbNodes() == order && std::memcmp(now.rows, drawn.rows, sizeof now.rows) == 0;
}

// Nothing but this slice runs on the GUI thread, which alone changes a
// board's graph: unchanged at its start, the graph is the one laid out when
// the last step writes the positions.
void LayoutRun::slice()
{
    if (!drawnGraphKept()) {
        end(false);
        return;
    }
    if (sliceWork > 0) {
        if (!layout->step(sliceWork))
            end(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (layout->step(stepWork)) {
        if (clock.elapsed() >= sliceMs)
            return;
    }
    end(true);
}

void LayoutRun::end(bool placed)
{
    timer.stop();
    layout.reset();
    emit signal_ended(placed);
}
