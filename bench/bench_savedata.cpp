// "Save data" of a large results table, as the Explorer's buttons run it:
// fills the graph table and the vertex table with synthetic rows (default
// 2,500,000 graphs of 10 vertices and the eight columns ORDER, SIZE, DEGMAX,
// DIAMETER, ENERGY, WIENER, CHROMATIC, DEGREES: 25,000,000 vertex rows) and
// prints, for Save data (G) and Save data (V), the time until the file is
// there, the longest stall of the event loop (including the call itself),
// the GUI thread's CPU and the bytes written, written at once on the
// window's thread (as every save was before) and on the save's own thread,
// and how soon Cancel ends a save. "bench_savedata GRAPHS" takes another
// number of graphs.
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "common/dialogseam.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "loopstall.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>

namespace {
const QStringList columns = {"ORDER", "SIZE", "DEGMAX", "DIAMETER", "ENERGY", "WIENER", "CHROMATIC"};

// Rows of `graphs` graphs of order 10, graph values alike in form to a
// geng list's; a vertex table repeats them on each vertex row with the
// vertex's degree. Rows of one graph with one degree share their values, as
// they would compare equal anyway.
Analyst::Rows makeRows(int graphs, bool vertices, Analyst::Statistics &stats)
{
    Analyst::Rows rows;
    const int per = vertices ? 10 : 1;
    rows.values.reserve(graphs * per);
    rows.graphs.reserve(graphs * per);
    rows.g6s.reserve(graphs * per);
    for (int g = 0; g < graphs; ++g) {
        const int size = 9 + g % 30;
        QVector<double> base = {10, double(size), double(2 + g % 8), double(1 + g % 6), 10.0 + (g % 9973) / 997.3,
                                double(60 + g % 90), double(2 + g % 5)};
        const QString g6 = QStringLiteral("I?`@F@%1").arg(g % 100000, 5, 36, QLatin1Char('0'));
        QVector<double> byDegree[3];
        for (int v = 0; v < per; ++v) {
            QVector<double> row = base;
            if (vertices) {
                QVector<double> &shared = byDegree[v % 3];
                if (shared.isEmpty()) {
                    shared = base;
                    shared.append(1 + v % 3);
                }
                row = shared;
            }
            stats.add(row);
            rows.values.append(row);
            rows.graphs.append(g);
            rows.g6s.append(g6);
        }
    }
    return rows;
}

struct Stack {
    Graph board{QStringLiteral("board"), false};
    Problem problem{&board, QStringLiteral("board"), false};
    DataLoader loader{&problem, &board, nullptr};
    FilterWidget filter;
    AnalystWidget widget;
    explicit Stack(bool vertices) : widget(&problem, &board, new Analyst(nullptr), &loader, &filter, nullptr, vertices) {}
};

// One Save data of the stack's table to `path`: the time until the file is
// there, the longest stall of the event loop (the call itself included) and
// the GUI thread's CPU; with `cancelAfterMs` > 0 Cancel is pressed then, and
// the time from Cancel to the save's end is printed instead.
void saveOnce(const char *what, Stack &s, const QString &path, int cancelAfterMs)
{
    QFile::remove(path);
    DialogSeam::setHandler([&](const DialogSeam::Request &r) {
        DialogSeam::Answer a;
        if (r.kind == DialogSeam::SaveFile)
            a.fileName = path;
        else
            std::printf("  box: %s\n", qPrintable(r.text));
        return a;
    });
    const double gui0 = threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    s.widget.slot_save_data();
    const double blocked = clock.nsecsElapsed() / 1e6;
    QElapsedTimer sinceCancel;
    const double stall = qMax(blocked, longestStallUntil([&] {
        if (cancelAfterMs > 0 && !sinceCancel.isValid() && clock.elapsed() >= cancelAfterMs && s.widget.saving()) {
            sinceCancel.start();
            s.widget.saving()->cancel();
        }
        return !s.widget.saving() && (sinceCancel.isValid() || QFileInfo::exists(path));
    }));
    if (sinceCancel.isValid())
        std::printf("  %s: Cancel after %d ms ended the save %.0f ms later; file left: %s\n", what, cancelAfterMs,
                    sinceCancel.nsecsElapsed() / 1e6, QFileInfo::exists(path) ? "yes" : "no");
    else
        std::printf("  %s: %.2f s until written, longest stall %.0f ms, GUI thread CPU %.2f s, %lld bytes, peak %.0f MiB\n",
                    what, clock.nsecsElapsed() / 1e9, stall, threadCpuSeconds() - gui0, QFileInfo(path).size(), peakMiB());
    std::fflush(stdout);
    QFile::remove(path);
}

void saveData(const char *what, int graphs, bool vertices, const QString &path)
{
    Stack s(vertices);
    {
        Analyst::Statistics stats;
        Analyst::Rows rows = makeRows(graphs, vertices, stats);
        QStringList names = columns;
        if (vertices)
            names << QStringLiteral("DEGREES");
        s.widget.getAnalyst()->setHeader(names);
        s.widget.getAnalyst()->replaceRows(std::move(rows), stats);
    }
    std::printf("%s, %d rows:\n", what, s.widget.getAnalyst()->nbRows());
    // As every save was written before: at once, on the window's thread.
    AnalystWidget::setInlineSaveLimit(std::numeric_limits<int>::max());
    saveOnce("on the window's thread", s, path, 0);
    AnalystWidget::setInlineSaveLimit(AnalystWidget::INLINE_SAVE_ROWS);
    saveOnce("on the save's own thread", s, path, 0);
    saveOnce("on the save's own thread", s, path, 1000);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::freopen("/dev/null", "w", stderr);
    const int graphs = argc > 1 ? std::atoi(argv[1]) : 2500000;
    QTemporaryDir dir(QStringLiteral("/tmp/saves-bench-XXXXXX"));
    saveData("Save data (G)", graphs, false, dir.filePath(QStringLiteral("graphs.txt")));
    saveData("Save data (V)", graphs, true, dir.filePath(QStringLiteral("vertices.txt")));
    return 0;
}
