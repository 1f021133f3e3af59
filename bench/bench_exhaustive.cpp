// Exhaustive reference: reads graph6 lines on standard input (for example the
// output of nauty-geng -c 8) and prints the best feasible value of the first
// objective of a problem over them, for each objective sense of the problem.
//
//   nauty-geng -c 8 | bench_exhaustive PROBLEM.qvn3

#include "graph/graph.h"
#include "optimizer/optmanager.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROBLEM.qvn3 < graphs.g6\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    Graph graph(QStringLiteral("graph"), false);
    Problem problem(&graph, QStringLiteral("problem"), false);
    if (!problem.openString(QString::fromLatin1(file.readAll())) || !problem.needOptimization()) {
        std::fprintf(stderr, "%s holds no problem to optimize\n", argv[1]);
        return 1;
    }
    // Every objective is evaluated with factor +1 where the sense leaves it
    // free; an objective that is only maximised keeps its factor -1, so its
    // value is read back with that sign. Each sense vector then picks its best.
    const QVector<int> pattern = problem.getOptimizationPattern();
    const QVector<QVector<double> > senses = OPTManager::senseVectors(pattern);
    QVector<double> ones(pattern.size(), 1.0);
    problem.setOptFactors(ones);
    const double sign = pattern.value(0) == -1 ? -1.0 : 1.0;
    QVector<double> best(senses.size(), qQNaN());
    QVector<QString> bestGraph(senses.size());
    qint64 read = 0, feasible = 0, refused = 0;
    QElapsedTimer clock;
    clock.start();
    Eval e;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!graph.loadg6(QString::fromStdString(line), false)) {
            ++refused;
            continue;
        }
        ++read;
        problem.eval(&e);
        if (e.violated() || e.z()->isEmpty() || e.z()->first().isEmpty())
            continue;
        ++feasible;
        const double v = sign * e.z()->first().first();
        for (int s = 0; s < senses.size(); ++s) {
            const double f = senses[s].value(0, 1.0);
            if (std::isnan(best[s]) || f * v < f * best[s] - 1e-9) {
                best[s] = v;
                bestGraph[s] = graph.currentGraphData();
            }
        }
    }
    std::printf("%s: %lld graphs read, %lld feasible, %lld lines refused, %.1f s\n", argv[1], read, feasible, refused,
                clock.elapsed() / 1000.0);
    for (int s = 0; s < senses.size(); ++s)
        std::printf("  %s: best %.10g  graph %s\n", senses[s].value(0, 1.0) > 0 ? "minimum" : "maximum", best[s],
                    qPrintable(bestGraph[s]));
    return 0;
}
