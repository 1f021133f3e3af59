// Runs the conjecture search of the Conjectures panel on a large table, as on
// the lists of nauty-geng 9 or 10: up to 8 columns (a constant order, small
// whole numbers, one real column), every column at "Both", 16 threads.
// For each moment given, a fresh search is cancelled that many seconds after
// Search; printed: the memory the search holds per table row at its peak
// (resident, before the Cancel), the time from Cancel to Search enabled again,
// the process CPU spent in it, and the CPU spent in the 2 s after (engines
// that did not stop would show there). With --run S, one more search runs S
// seconds and the relations kept by then are counted, with the evaluations
// the jobs made (sampled). The panel's log lines are printed.
// Usage: bench_conjecturesearch [rows, default 500000] [seconds, default 2,10,30]
//        [--columns N (1..8, default 8)] [--options: x^2, Products, Combine]
//        [--limit S: each job's time limit] [--run S]
#include "analysis/analyst.h"
#include "analysis/conjectureengine.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "processfigures.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHash>
#include <QPushButton>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
void fillTable(Analyst &analyst, ConjectureSettings &settings, int rows, int columns)
{
    const QStringList all {"ORDER", "SIZE", "DEGMAX", "DIAMETER", "ENERGY", "WIENER", "CHROMATIC", "DEGREES"};
    const QStringList names = all.mid(0, columns);
    std::mt19937 gen(5);
    analyst.setHeader(names);
    for (int r = 0; r < rows; ++r) {
        const double size = 9 + gen() % 37;
        const double degmax = 2 + gen() % 8;
        const double diameter = 1 + gen() % 8;
        const double energy = std::round((5.0 + size * 0.35 + double(gen() % 100000) / 20000.0) * 1e5) / 1e5;
        const double wiener = 45 + gen() % 120;
        const QVector<double> line {10, size, degmax, diameter, energy, wiener, double(2 + gen() % 8),
                                    double(1 + gen() % 8)};
        analyst.push_back(line.mid(0, columns), r, QStringLiteral("I??????"));
    }
    analyst.buildTable();
    settings.setVariables(names);
}

void waitFor(QApplication &app, const std::function<bool()> &done, double &peak)
{
    while (!done()) {
        app.processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, residentBytesNow());
        QThread::msleep(10); // no busy wait of its own in the CPU figures
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList plain;
    int columns = 8;
    bool options = false;
    int limitMs = 120000;
    double runSeconds = 0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--columns") && i + 1 < args.size())
            columns = qBound(1, args.at(++i).toInt(), 8);
        else if (args.at(i) == QLatin1String("--options"))
            options = true;
        else if (args.at(i) == QLatin1String("--limit") && i + 1 < args.size())
            limitMs = int(args.at(++i).toDouble() * 1000);
        else if (args.at(i) == QLatin1String("--run") && i + 1 < args.size())
            runSeconds = args.at(++i).toDouble();
        else
            plain.append(args.at(i));
    }
    const int rows = plain.size() > 0 ? plain.at(0).toInt() : 500000;
    QList<double> moments {2, 10, 30};
    if (plain.size() > 1) {
        moments.clear();
        for (const QString &s : plain.at(1).split(','))
            moments.append(s.toDouble());
    }
    Analyst analyst(nullptr);
    ConjectureSettings settings;
    ConjecturesDisplay display;
    fillTable(analyst, settings, rows, columns);
    std::printf("%d rows, %d columns at \"Both\", 16 threads%s, jobs of %d s\n", rows, columns,
                options ? ", x^2, Products and Combine" : "", limitMs / 1000);
    const auto makeWidget = [&](ConjectureWidget &widget) {
        widget.setTimeLimit(limitMs);
        widget.getSquaresBox()->setChecked(options);
        widget.getProductsBox()->setChecked(options);
        for (QCheckBox *box : widget.findChildren<QCheckBox *>())
            if (box->text() == QLatin1String("Combine prod."))
                box->setChecked(options);
        QObject::connect(&widget, &ConjectureWidget::signal_console, [](const QString &text, bool, int level, QColor) {
            if (level == 0)
                std::printf("    log: %s\n", qPrintable(text));
        });
    };
    for (double moment : moments) {
        ConjectureWidget widget(&analyst, &settings, &display);
        makeWidget(widget);
        const double before = residentBytes();
        double peak = before;
        QElapsedTimer clock;
        clock.start();
        widget.getSearchButton()->click();
        waitFor(app, [&] { return clock.elapsed() >= moment * 1000; }, peak);
        const double cpuAtCancel = cpuSeconds();
        clock.restart();
        widget.getCancelButton()->click();
        double unused = 0;
        waitFor(app, [&] { return widget.getSearchButton()->isEnabled(); }, unused);
        const double stopSeconds = clock.nsecsElapsed() / 1e9;
        const double stopCpu = cpuSeconds() - cpuAtCancel;
        const double cpuAfterStop = cpuSeconds();
        clock.restart();
        waitFor(app, [&] { return clock.elapsed() >= 2000; }, unused);
        std::printf("  cancel after %4.1f s: peak %6.1f bytes per row held, Search back %6.3f s after Cancel "
                    "(%6.2f s of CPU), %5.2f s of CPU in the 2 s after\n",
                    moment, (peak - before) / rows, stopSeconds, stopCpu, cpuSeconds() - cpuAfterStop);
        std::fflush(stdout);
    }
    if (runSeconds > 0) {
        ConjectureWidget widget(&analyst, &settings, &display);
        makeWidget(widget);
        QElapsedTimer clock;
        clock.start();
        widget.getSearchButton()->click();
        double unused = 0;
        // A job's count starts again from 0 when its engine takes the next.
        QHash<const ConjectureEngine *, qint64> last;
        qint64 evaluations = 0;
        waitFor(app,
                [&] {
                    for (const ConjectureEngine *e : widget.getEngines()) {
                        const qint64 now = e->getEvaluations();
                        const qint64 before = last.value(e, 0);
                        evaluations += now >= before ? now - before : now;
                        last[e] = now;
                    }
                    return clock.elapsed() >= runSeconds * 1000 || widget.getSearchButton()->isEnabled();
                },
                unused);
        const double took = clock.elapsed() / 1000.0;
        const int kept = widget.getKept().size();
        widget.getCancelButton()->click();
        waitFor(app, [&] { return widget.getSearchButton()->isEnabled(); }, unused);
        std::printf("  %d relations kept in %.1f s, %d jobs handed out, about %lld evaluations\n", kept, took,
                    widget.jobsHandedOut(), evaluations);
    }
    return 0;
}
