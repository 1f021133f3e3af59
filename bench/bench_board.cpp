// Prints what the graph board costs on a 32-vertex graph: carrying the best
// graph to the 32 vertex and 496 edge items, a mouse move over the board, a
// full repaint, a PDF export, and the memory of 10,000 undo entries.
#include "common/dialogseam.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/utils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

// Calls f with the round numbers 0 to rounds - 1 and returns the mean wall time of a call. 2000
// rounds taking 5,000,000 ns give 5000 us / 2000 = 2.5 us. rounds must not be 0.
template <typename F>
static double perCallMicroseconds(int rounds, F &&f)
{
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r)
        f(r);
    return t.nsecsElapsed() / 1000.0 / rounds;
}

int main(int argc, char **argv)
{
    // Set before the QApplication is constructed, because that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qvn_srand(1);
    Graph g(QStringLiteral("graph"), true);
    g.randomGraph(32);
    // Eight columns and four rows, 60 apart and centred on the origin: vertex 0 lies at (-210,
    // -90), vertex 31 at (210, 90).
    for (int i = 0; i < 32; ++i)
        g.setNodePosition(i, (i % 8) * 60 - 210, (i / 8) * 60 - 90);
    g.best_backup();
    GraphBoard board(&g);
    board.resize(800, 800);
    board.show();
    // Handles the events pending after show(), so that they don't fall into the first timing.
    app.processEvents();

    std::printf("32 vertices, %d edges\n", g.getNbEdges());
    std::printf("update_display, unmoved graph: %.1f us\n",
                perCallMicroseconds(2000, [&](int) { g.update_display(); }));
    std::printf("update_display after moving every vertex: %.1f us\n", perCallMicroseconds(500, [&](int r) {
        // r & 1 shifts x by 0 or 1 in turn, so from round 1 on every vertex differs from the round
        // before. The 32 setNodePosition calls are part of the time.
        for (int i = 0; i < 32; ++i)
            g.setNodePosition(i, (i % 8) * 60 - 210 + (r & 1), (i / 8) * 60 - 90);
        g.update_display();
    }));
    QWidget *vp = board.viewport();
    std::printf("mouse move over the board (no button): %.1f us\n", perCallMicroseconds(2000, [&](int r) {
        const QPoint p(100 + r % 300, 200);
        QMouseEvent e(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent returns only after the event is handled, so the handling is timed; a posted
        // event would just be queued.
        QApplication::sendEvent(vp, &e);
    }));
    QImage img(800, 800, QImage::Format_ARGB32_Premultiplied);
    std::printf("full repaint of the board into an 800 x 800 image: %.0f us\n", perCallMicroseconds(50, [&](int) {
        QPainter p(&img);
        board.render(&p);
    }));

    QTemporaryDir dir;
    const QString file = dir.filePath("board.pdf");
    // Answers the file name request from code, so the export can run unattended. The handler
    // refers to the local file name and is replaced by an empty one after the timing.
    DialogSeam::setHandler([&](const DialogSeam::Request &) {
        DialogSeam::Answer a;
        a.fileName = file;
        return a;
    });
    std::printf("PDF export (80 mm page): %.0f us\n", perCallMicroseconds(20, [&](int) { board.slot_print(); }));
    DialogSeam::setHandler(DialogSeam::Handler());

    Graph h(QStringLiteral("history"), false);
    h.randomGraph(32);
    h.best_backup();
    const double editUs = perCallMicroseconds(10000, [&](int r) {
        // r % 31 stays within 0 to 30, so vertex 31 is never paired with itself.
        h.toggleEdge(r % 31, 31);
        h.toggleEdge(31, r % 31);
        h.commit();
    });
    // The size is the entry count times sizeof(GraphSnapshot), which leaves out anything a
    // snapshot might hold on the heap. It is read before the undo rounds below.
    std::printf("10,000 recorded edits: %.1f us each, history %d entries of %d bytes = %.2f MB\n", editUs,
                h.getHistorySize(), int(sizeof(GraphSnapshot)), h.getHistorySize() * sizeof(GraphSnapshot) / 1048576.0);
    std::printf("undo: %.1f us\n", perCallMicroseconds(5000, [&](int) { h.slot_undo(); }));
    return 0;
}
