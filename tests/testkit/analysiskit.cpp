#include "analysiskit.h"
#include "filekit.h"

#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "problem/problem.h"

#include <QCoreApplication>
#include <QFile>

Problem *AnalysisKit::reportProblem(Graph *graph, const QStringList &keywords, bool connected)
{
    auto *p = new Problem(graph, QStringLiteral("board"), false);
    // Invariants go to the front of the list: add them last first.
    for (int i = keywords.size() - 1; i >= 0; --i) {
        QString k = keywords.at(i);
        const bool perVertex = k.endsWith(QLatin1Char('*'));
        if (perVertex)
            k.chop(1);
        Calculus *c = BuildCalculus::makeCalculus(k, false);
        c->setInReport(true);
        c->setNodInReport(perVertex);
        p->addInvariantItem(c);
    }
    if (connected)
        p->addConstraintItem(BuildCalculus::makeCalculus(QStringLiteral("CONNECTED"), false));
    return p;
}

bool AnalysisKit::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray AnalysisKit::readFile(const QString &path)
{
    return FileKit::read(path);
}

AnalysisKit::Stack::Stack(const QStringList &reports, bool vertex)
    : problem(reportProblem(&board, reports, true)), loader(problem.get(), &board, nullptr),
      widget(problem.get(), &board, new Analyst(nullptr), &loader, &filter, &settings, vertex)
{
}

bool AnalysisKit::finishLoad(DataLoader &loader)
{
    if (!loader.join(60000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

void AnalysisKit::Stack::add(const QStringList &graphs)
{
    for (const QString &g : graphs)
        widget.addGraph(g);
}
