#ifndef QVN_LAYOUTRUN_H
#define QVN_LAYOUTRUN_H

#include "graph/graph.h"

#include <QObject>
#include <QTimer>

#include <memory>

class MDS;

// Lays a board's graph out by multidimensional scaling (MDS) in slices on the
// GUI thread, so that the window answers while it runs: steps of the layout
// for up to sliceMs, then the event loop, the first slice at once. The
// positions are written at the end, and only while the drawn graph is still
// the one laid out: a graph loaded or edited meanwhile drops the layout.
class LayoutRun : public QObject
{
    Q_OBJECT
public:
    // Owned by the graph it lays out.
    explicit LayoutRun(Graph *graph);
    ~LayoutRun() override;

    // Starts a layout with MDS's scale and dimension; one still running is
    // dropped first.
    void start(double scale, int dim);
    // Drops a running layout: its positions are never written.
    void cancel();
    bool isRunning() const { return layout != nullptr; }
    // At most `units` MDS work units a slice, whatever the clock says (0: no
    // bound but the time); slices of known work, for tests.
    void setSliceWork(int units) { sliceWork = units; }

    // Time a slice lays out before the event loop runs again, and the MDS
    // work units between two looks at the clock.
    static constexpr int sliceMs = 30;
    static constexpr int stepWork = 200;

signals:
    // Once per layout started, at its end: placed is false when it was
    // dropped.
    void signal_ended(bool placed);

private:
    Q_DISABLE_COPY(LayoutRun)

    void slice();
    void end(bool placed);
    bool drawnGraphKept() const;

    Graph *graph;
    std::unique_ptr<MDS> layout;
    GraphSnapshot drawn;
    int order = 0;
    int sliceWork = 0;
    QTimer timer;
};

#endif
