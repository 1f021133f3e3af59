// Times the stress-minimizing layout on the graphs it is slowest on (paths,
// near-paths and caterpillars of order 28 to 32) and the longest stall of the
// event loop while the window lays them out:
//   layout <shape> <order> [runs] - the layout alone, at once, `runs` times
//                                   (3 by default): wall and thread CPU time
//                                   per layout;
//   place <shape> <order> [dim]   - the board's Place on that graph, as the
//                                   key M starts it, in 2 (by default) or 3
//                                   dimensions;
//   print <shape> <order> [copies] - "Save all (pdf)" of `copies` copies (20
//                                   by default) to a PDF file in /tmp: the
//                                   time, the progress values shown meanwhile.
// Shapes: path, fork (a path with a pendant vertex at its second vertex),
// lollipop (a path closed into a triangle at one end), caterpillar (a path of
// half the order, a leaf on each of its vertices), edgeless.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_layout layout|place|print <shape> <order> [runs, dim or copies]
#include "analysis/graphprinter.h"
#include "common/dialogseam.h"
#include "common/printrun.h"
#include "common/progressbar.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/layoutrun.h"
#include "graph/mds.h"
#include "loopstall.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <set>

namespace {
// The graph string (order, then the lower triangle row by row) of a shape.
QString shapeGraph(const QString &shape, int n)
{
    QVector<QVector<bool> > a(n, QVector<bool>(n, false));
    const auto join = [&a](int i, int j) { a[i][j] = a[j][i] = true; };
    if (shape == QLatin1String("path")) {
        for (int i = 0; i + 1 < n; ++i)
            join(i, i + 1);
    } else if (shape == QLatin1String("fork")) {
        for (int i = 0; i + 2 < n; ++i)
            join(i, i + 1);
        join(n - 1, 1);
    } else if (shape == QLatin1String("lollipop")) {
        for (int i = 0; i + 1 < n; ++i)
            join(i, i + 1);
        join(0, 2);
    } else if (shape == QLatin1String("caterpillar")) {
        const int spine = n / 2;
        for (int i = 0; i + 1 < spine; ++i)
            join(i, i + 1);
        for (int leaf = spine; leaf < n; ++leaf)
            join(leaf, (leaf - spine) % spine);
    }
    QString s = QString::number(n) + QLatin1Char(' ');
    for (int r = 1; r < n; ++r)
        for (int c = 0; c < r; ++c)
            s += a[r][c] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DialogSeam::setHandler([](const DialogSeam::Request &r) {
        std::printf("box: %s\n", qPrintable(r.text));
        DialogSeam::Answer a;
        a.button = QMessageBox::Ok;
        return a;
    });
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("layout");
    const QString shape = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("path");
    const int order = argc > 3 ? qBound(3, atoi(argv[3]), 32) : 32;
    const int count = argc > 4 ? qMax(1, atoi(argv[4])) : (mode == QLatin1String("print") ? 20 : 3);
    const QString graphString = shapeGraph(shape, order);

    QElapsedTimer clock;
    clock.start();
    const double cpu0 = threadCpuSeconds();
    if (mode == QLatin1String("layout")) {
        Graph g(QStringLiteral("g"), false);
        g.loadqvn(graphString, true);
        double longest = 0;
        for (int r = 0; r < count; ++r) {
            QElapsedTimer one;
            one.start();
            MDS layout(&g, 200.0, 2);
            longest = qMax(longest, one.nsecsElapsed() / 1e6);
        }
        std::printf("layout %s %d: %.0f ms a layout (%.0f ms of the thread's CPU), longest %.0f ms\n",
                    qPrintable(shape), order, clock.nsecsElapsed() / 1e6 / count,
                    (threadCpuSeconds() - cpu0) * 1e3 / count, longest);
    } else if (mode == QLatin1String("place")) {
        Graph g(QStringLiteral("g"), true);
        GraphBoard board(&g);
        g.loadqvn(graphString, true);
        auto *run = new LayoutRun(&g);
        bool done = false;
        QObject::connect(run, &LayoutRun::signal_ended, [&] {
            g.slot_scale_graph(300, false);
            g.update_display();
            done = true;
        });
        const int dim = argc > 4 ? atoi(argv[4]) : 2;
        QTimer::singleShot(0, [&] {
            clock.start();
            run->start(100.0, dim);
        });
        const double stall = longestStallUntil([&] { return done; });
        std::printf("place %s %d in %dD: %.0f ms (%.0f ms of the thread's CPU), longest stall %.0f ms\n",
                    qPrintable(shape), order, dim, clock.nsecsElapsed() / 1e6, (threadCpuSeconds() - cpu0) * 1e3,
                    stall);
    } else {
        const QString path = QStringLiteral("/tmp/bench_layout.pdf");
        QFile::remove(path);
        std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        const QVector<QString> graphs(count, graphString);
        PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(new GraphPrinter(graphs)),
                     QStringLiteral("Printing graphs..."));
        bool ended = false, printed = false;
        QObject::connect(&run, &PrintRun::signal_ended, [&](bool ok) {
            ended = true;
            printed = ok;
        });
        // The progress shown at each turn of the event loop.
        std::set<std::pair<int, int> > shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QProgressBar *bar = run.progressWindow()->bar(0);
            shown.insert({bar->value(), bar->maximum()});
        });
        watch.start(1);
        clock.start();
        run.start();
        const double stall = longestStallUntil([&] { return ended; });
        std::printf("print %d x %s %d: %s in %.2f s (%.2f s of the thread's CPU), longest stall %.0f ms; "
                    "progress shown:",
                    count, qPrintable(shape), order, printed ? "printed" : "not printed", clock.nsecsElapsed() / 1e9,
                    threadCpuSeconds() - cpu0, stall);
        for (const auto &v : shown)
            std::printf(" %d/%d", v.first, v.second);
        std::printf(" (%s)\n", qPrintable(run.progressWindow()->bar(0)->format()));
        QFile::remove(path);
    }
    return 0;
}
