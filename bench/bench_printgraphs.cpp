// Prints a list of graphs (the connected graphs of `nauty-geng -c <order>`,
// order 8 by default: 11,117 graphs) to a PDF file in the folder given, as
// "Save all (pdf)" does, and gives the wall and thread CPU time, the longest
// stall of the event loop meanwhile and the file's size:
//   whole   - in one call on the event loop's thread, as the print ran before;
//   slices  - in slices between which the event loop runs (PrintRun);
//   cancel  - in slices, cancelled after <seconds> (3 by default): the time
//             from the Cancel click to the end of the run, and that no file
//             is left.
// A folder on a small file system shows how long a print runs on a full disk.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_printgraphs whole|slices|cancel [order] [folder] [seconds] [graphs]
#include "analysis/graphprinter.h"
#include "common/dialogseam.h"
#include "common/printjob.h"
#include "common/printrun.h"
#include "common/progressbar.h"
#include "graph/graph.h"
#include "loopstall.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
QVector<QString> connectedGraphs(int order, int limit)
{
    QProcess geng;
    geng.start(QStringLiteral("nauty-geng"), {QStringLiteral("-cq"), QString::number(order)});
    geng.waitForFinished(-1);
    Graph g(QStringLiteral("g"), false);
    QVector<QString> graphs;
    for (const QByteArray &line : geng.readAllStandardOutput().split('\n')) {
        if (line.isEmpty() || (limit > 0 && graphs.size() >= limit))
            continue;
        if (g.loadg6(QString::fromLatin1(line), false))
            graphs.append(g.currentGraphData());
    }
    return graphs;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A failed write's box is counted, not shown.
    int boxes = 0;
    DialogSeam::setHandler([&boxes](const DialogSeam::Request &) {
        ++boxes;
        DialogSeam::Answer a;
        a.button = QMessageBox::Ok;
        return a;
    });
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("slices");
    const int order = argc > 2 ? atoi(argv[2]) : 8;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp");
    const double cancelAfter = argc > 4 ? atof(argv[4]) : 3.0;
    const int limit = argc > 5 ? atoi(argv[5]) : 0;
    const QVector<QString> graphs = connectedGraphs(order, limit);
    const QString path = folder + QStringLiteral("/bench_printgraphs.pdf");
    QFile::remove(path);
    std::printf("%d graphs of order %d, %d pages; estimated %.1f MB\n", graphs.size(), order,
                GraphPrinter::pagesFor(graphs.size()), GraphPrinter::estimatedBytes(graphs) / 1e6);

    QElapsedTimer clock;
    const double cpu0 = threadCpuSeconds();
    double stall = 0;
    double cancelToEnd = -1;
    double cancelCpu0 = 0, cancelCpu = 0;
    bool ok = false;
    if (mode == QLatin1String("whole")) {
        bool done = false;
        QTimer::singleShot(0, [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            clock.start();
            ok = PrintJob::run(nullptr, &printer,
                               [&](QPagedPaintDevice *d) { return GraphPrinter::print(d, graphs) >= 0; });
            done = true;
        });
        stall = longestStallUntil([&] { return done; });
    } else {
        std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(new GraphPrinter(graphs)),
                     QStringLiteral("Printing graphs..."));
        bool ended = false;
        QElapsedTimer sinceCancel;
        QObject::connect(&run, &PrintRun::signal_ended, [&](bool printed) {
            ended = true;
            ok = printed;
            if (sinceCancel.isValid()) {
                cancelToEnd = sinceCancel.nsecsElapsed() / 1e6;
                cancelCpu = (threadCpuSeconds() - cancelCpu0) * 1e3;
            }
        });
        if (mode == QLatin1String("cancel"))
            QTimer::singleShot(int(cancelAfter * 1000), [&] {
                std::printf("cancel at %d of %d pages\n", run.progressWindow()->bar(0)->value(),
                            run.progressWindow()->bar(0)->maximum());
                cancelCpu0 = threadCpuSeconds();
                sinceCancel.start();
                run.progressWindow()->cancelButton()->click();
            });
        clock.start();
        run.start();
        stall = longestStallUntil([&] { return ended; });
    }
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = threadCpuSeconds() - cpu0;
    std::printf("%s: %s in %.2f s (%.2f s of the thread's CPU), longest stall %.1f ms, file %s (%.1f MB)\n",
                qPrintable(mode), ok ? "printed" : "not printed", wall, cpu, stall,
                QFileInfo::exists(path) ? "present" : "absent", QFileInfo(path).size() / 1e6);
    if (boxes)
        std::printf("%d box(es): the print failed\n", boxes);
    if (cancelToEnd >= 0)
        std::printf("from Cancel to the end: %.1f ms (%.1f ms of the thread's CPU)\n", cancelToEnd, cancelCpu);
    QFile::remove(path);
    return 0;
}
