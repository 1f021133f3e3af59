// Runs conjecture searches through the Conjectures panel on large tables, as
// a researcher who loads a whole list of one order would: ORDER, SIZE, DEGMAX,
// DIAMETER and ENERGY of the first 20,000, 80,000 and 261,080 graphs of a
// graph6 list (the output of "nauty-geng -c 9"; by default random rows with a
// constant ORDER and as many repeated rows), ORDER at "Upper", the rest at
// "Both" (16 jobs on 8 engines, 2 s each, so half the jobs are handed out as
// others end). For each size it prints the duplicate test of one job's rows,
// the time Search holds the window, the longest stall of the event loop until
// the search is collected, the time from Cancel to the panel idle, and the
// time destroying the panel takes while a search runs (as at Quit).
// Usage: bench_conjecturehandout [list.g6 [rows ...]]
#include "analysis/analyst.h"
#include "analysis/conjecturepoints.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "invariantrows.h"
#include "loopstall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {
const QStringList NAMES {"ORDER", "SIZE", "DEGMAX", "DIAMETER", "ENERGY"};

QVector<QVector<double> > randomRows(int n)
{
    std::mt19937 gen(5);
    QVector<QVector<double> > rows;
    for (int r = 0; r < n; ++r) {
        if (r % 2 && r > 0) {
            rows.append(rows.at(int(gen() % unsigned(r))));
            continue;
        }
        const double size = 8 + gen() % 29;
        rows.append({9.0, size, double(2 + gen() % 7), double(1 + gen() % 8), size * 0.7 + double(gen() % 10000) / 997});
    }
    return rows;
}

struct Panel {
    Analyst analyst {nullptr};
    ConjectureSettings settings;
    ConjecturesDisplay display;
    std::unique_ptr<ConjectureWidget> widget;

    explicit Panel(const QVector<QVector<double> > &rows)
    {
        analyst.setHeader(NAMES);
        for (int r = 0; r < rows.size(); ++r)
            analyst.push_back(rows.at(r), r, QStringLiteral("H??????"));
        analyst.buildTable();
        settings.setVariables(NAMES);
        settings.upperButton(0)->setChecked(true);
        widget.reset(new ConjectureWidget(&analyst, &settings, &display));
        widget->getThreadsBox()->setValue(8);
        widget->setTimeLimit(2000);
    }
    bool idle() const { return widget->getSearchButton()->isEnabled(); }
    // A search that only a Cancel or the panel's end can stop, one second on.
    void startLongSearch();
};

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Panel::startLongSearch()
{
    widget->setTimeLimit(120000);
    widget->getSearchButton()->click();
    waitMs(1000);
}

void measure(const QVector<QVector<double> > &rows)
{
    const int n = rows.size();
    QElapsedTimer clock;

    ConjecturePoints points(NAMES.size());
    QVector<int> graphs(n);
    for (int r = 0; r < n; ++r)
        graphs[r] = r;
    clock.start();
    points.offer(rows, graphs);
    points.complete([] { return false; });
    std::printf("%7d rows: one job's duplicate test %.3f s (%d distinct points, %d rows read back)\n", n,
                clock.nsecsElapsed() / 1e9, points.size(), points.rowCount());

    {
        Panel panel(rows);
        clock.restart();
        panel.widget->getSearchButton()->click();
        const double click = clock.nsecsElapsed() / 1e9;
        const int jobs = panel.widget->getJobs().size();
        const double stall = longestStallUntil([&] { return panel.widget->getEngines().isEmpty(); });
        std::printf("  Search held the window %.3f s; %d jobs on 8 engines collected after %.1f s, the longest stall "
                    "meanwhile %.0f ms; %d relations kept\n",
                    click, jobs, clock.nsecsElapsed() / 1e9, stall, int(panel.widget->getKept().size()));
        longestStallUntil([&] { return panel.idle(); });
    }
    {
        Panel panel(rows);
        panel.startLongSearch();
        clock.restart();
        panel.widget->getCancelButton()->click();
        longestStallUntil([&] { return panel.widget->getEngines().isEmpty(); });
        std::printf("  Cancel after 1 s of search: engines stopped and the search collected %.3f s later\n",
                    clock.nsecsElapsed() / 1e9);
        longestStallUntil([&] { return panel.idle(); });
    }
    {
        Panel panel(rows);
        panel.startLongSearch();
        clock.restart();
        panel.widget.reset();
        std::printf("  the panel destroyed during a search (as at Quit): every engine ended within %.3f s\n",
                    clock.nsecsElapsed() / 1e9);
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVector<int> sizes;
    for (int a = 2; a < argc; ++a)
        sizes.append(std::atoi(argv[a]));
    if (sizes.isEmpty())
        sizes = {20000, 80000, 261080};
    int largest = 0;
    for (int s : sizes)
        largest = qMax(largest, s);

    QVector<QVector<double> > rows;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        QList<QByteArray> graphs;
        while (!file.atEnd() && graphs.size() < largest) {
            const QByteArray line = file.readLine().trimmed();
            if (!line.isEmpty())
                graphs.append(line);
        }
        QElapsedTimer clock;
        clock.start();
        rows = invariantRows(graphs, NAMES);
        std::printf("%d graphs of %s computed in %.1f s\n", int(rows.size()), argv[1], clock.nsecsElapsed() / 1e9);
    } else {
        rows = randomRows(largest);
        std::printf("%d random rows, ORDER constant, half of them repeated\n", int(rows.size()));
    }
    for (int s : sizes)
        measure(rows.mid(0, qMin(s, rows.size())));
    return 0;
}
