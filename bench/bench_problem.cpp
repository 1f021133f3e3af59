// Prints how fast a search copy evaluates a problem of ten elementary
// invariants and one objective, in fast mode and fully computed, and how long
// reading a 60-item problem text takes.
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "items/invconstant.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {
// The first ten invariants of the catalogue with a single-number value first,
// so the objective has a scalar argument.
QStringList tenInvariants()
{
    // The eight-item cap leaves room for at least two entries from the vector list, and the
    // single-number ones stay in front because they are appended first. Keywords the factory does
    // not list are passed over, so the result can hold fewer than ten, or none.
    BuildCalculus registry;
    QStringList picked;
    for (const QString &k : registry.invariantsVal)
        if (picked.size() < 8 && BuildCalculus::factoryKeywords().contains(k))
            picked << k;
    for (const QString &k : registry.invariantsVec)
        if (picked.size() < 10 && BuildCalculus::factoryKeywords().contains(k))
            picked << k;
    return picked;
}

void buildProblem(Problem &p, const QStringList &keywords)
{
    // Needs at least one keyword, since the link below takes the first invariant as the
    // objective's argument.
    for (const QString &k : keywords)
        p.addInvariantItemLoadMode(BuildCalculus::makeCalculus(k, false));
    Calculus *z = BuildCalculus::makeCalculus(QStringLiteral("MAXIMIZE"), false);
    p.addZItem(z);
    p.link1(p.getInvariants().first(), z);
}

void evalRate(Problem &p, Graph &g, int order, bool full)
{
    const int n = order;
    // The same seed on each call gives the fast and the full run of one order the same sequence of
    // draws.
    qvn_srand(7);
    g.clear();
    while (g.getNbNodes() < n)
        g.addNode();
    g.randomGraph(n);
    Eval e;
    long calls = 0;
    QElapsedTimer t;
    t.start();
    // Each call sees a new graph, as in the search: one edge added or removed.
    while (t.elapsed() < 1500) {
        for (int k = 0; k < 200; ++k) {
            const int i = qvn_rand(n);
            // The offset 1 + draw runs from 1 to n - 1, so j never equals i: with n = 16 and i =
            // 15, a draw of 0 gives 16 % 16 = 0 and a draw of 14 gives 30 % 16 = 14.
            const int j = (i + 1 + qvn_rand(n - 1)) % n;
            if (g.edge(i, j))
                g.remEdge(i, j);
            else
                g.addEdge(i, j);
            if (full)
                p.compute(true);
            p.eval(&e);
        }
        calls += 200;
    }
    // The last batch of 200 runs past the 1500 ms limit, so the rate divides by the time really
    // spent, edge changes included.
    const double secs = t.nsecsElapsed() / 1e9;
    std::printf("n = %2d, %-14s: %10.0f eval calls/s (%.2f us/call)\n", n, full ? "compute(true)" : "fast mode",
                calls / secs, secs * 1e6 / calls);
}

void openRate(Graph &g, const QStringList &keywords, bool gui)
{
    Problem source(&g, QStringLiteral("problem"), false);
    // Keywords repeat in turn until 50 invariants are held; nine constants and one objective then
    // make the 60 items.
    for (int i = 0; source.getInvariants().size() < 50; ++i)
        source.addInvariantItemLoadMode(BuildCalculus::makeCalculus(keywords[i % keywords.size()], false));
    for (int i = 0; i < 9; ++i) {
        invConstant *c = BuildCalculus::makeConstant(false);
        c->loadData(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        source.addOperatorItem(c);
    }
    Calculus *z = BuildCalculus::makeCalculus(QStringLiteral("Z"), false);
    source.addZItem(z);
    source.link1(source.getInvariants().first(), z);
    const QString text = source.saveString();
    Problem target(&g, QStringLiteral("problem"), gui);
    const int rounds = gui ? 10 : 50;
    QElapsedTimer t;
    t.start();
    // One target takes the text each round, so from the second round on the time includes dealing
    // with what it already holds.
    for (int r = 0; r < rounds; ++r)
        if (!target.openString(text))
            std::printf("openString failed\n");
    std::printf("openString, 60 items, %-8s: %.2f ms\n", gui ? "board" : "headless", t.nsecsElapsed() / 1e6 / rounds);
}
} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is built, so the variable has to be set
    // before that; a value already given is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList keywords = tenInvariants();
    std::printf("invariants: %s\n", qPrintable(keywords.join(QLatin1Char(' '))));
    // buildProblem takes the first invariant and openRate divides by the list's size, so neither
    // may see an empty list.
    if (keywords.isEmpty())
        return 1;
    Graph g(QStringLiteral("bench"), false);
    Problem p(&g, QStringLiteral("clone"), false);
    buildProblem(p, keywords);
    for (int n : {16, 32})
        for (bool full : {false, true})
            evalRate(p, g, n, full);
    openRate(g, keywords, false);
    openRate(g, keywords, true);
    return 0;
}
