#include "problem.h"

#include "constraintgroupor.h"
#include "eval.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculus.h"
#include "items/infoedge.h"
#include "items/infonode.h"

#include <QMutexLocker>
#include <QSet>

namespace {
// The system's undefined value: what an item in error contributes.
constexpr double UNDEFINED = 1e12;

double firstValue(const Calculus *c)
{
    return c->getError() ? UNDEFINED : c->getValue(1);
}
} // namespace

struct Problem::Decorations {
    bool violated = false;
    QVector<double> colors;
    QVector<double> labels;
    QVector<QVector<double> > eLabels;
    QVector<QVector<double> > eHilights;
    bool eLabelsFull = false;
    bool eHilightsFull = false;
};

void Problem::compute(bool full)
{
    const QVector<Calculus *> &ordered = dependencyOrder();
    for (Calculus *c : qAsConst(constraints))
        c->setUnused(false);
    for (constraintgroupOR *o : qAsConst(orItems))
        o->setUnusedAll();

    if (full) {
        for (Calculus *c : allItems())
            if (!families.contains(c))
                c->set_crucial(true);
    } else {
        for (int i = ordered.size() - 1; i >= 0; --i)
            ordered[i]->set_crucial(false);
        for (int i = families.size() - 1; i >= 0; --i)
            families[i]->set_crucial(false);
        // Report and information items are never arguments: nothing the
        // evaluation needs comes from them.
        for (Calculus *c : qAsConst(reports))
            c->set_crucial(false);
        for (Calculus *c : {static_cast<Calculus *>(colors), static_cast<Calculus *>(labels),
                            static_cast<Calculus *>(eLabels), static_cast<Calculus *>(eHilights)})
            c->set_crucial(false);
        for (Calculus *c : qAsConst(constraints))
            c->set_crucial(true);
        for (Calculus *c : qAsConst(zItems))
            c->set_crucial(true);
        for (constraintgroupOR *o : qAsConst(orItems))
            o->set_crucial(true);
        for (Calculus *c : qAsConst(zItems))
            c->update_crucial();
        for (constraintgroupOR *o : qAsConst(orItems))
            o->update_crucial();
        for (Calculus *c : qAsConst(constraints))
            c->update_crucial();
        for (int i = ordered.size() - 1; i >= 0; --i)
            ordered[i]->update_crucial();
    }

    for (Calculus *c : ordered)
        c->compute(full);
    for (Calculus *c : qAsConst(families))
        c->compute(full);
    for (Calculus *c : qAsConst(constraints))
        c->compute(full);
    for (constraintgroupOR *o : qAsConst(orItems))
        o->compute(full);
    for (Calculus *c : qAsConst(reports))
        c->compute(full);
    for (Calculus *c : qAsConst(zItems))
        c->compute(full);
    colors->compute(full);
    labels->compute(full);
    eLabels->compute(full);
    eHilights->compute(full);
}

// Fills the record and counts the evaluation; true when the limit is reached.
// The caller emits the signal, never while holding a lock.
bool Problem::evaluate(Eval *e)
{
    compute(false);
    // The record is refilled in place, so a search's evaluation allocates nothing.
    e->start();
    bool error = false;
    int k = 0;
    for (Calculus *z : qAsConst(zItems)) {
        if (z->getError()) {
            error = true;
            e->zEntry(k++, 1)[0] = UNDEFINED;
            continue;
        }
        const QVector<QVector<double> > *m = z->getZ();
        const int rows = qBound(0, z->getNbRows(), QVN_MAX_NODES);
        double *column = e->zEntry(k++, rows).data();
        for (int i = 0; i < rows; ++i) {
            const double x = (*m)[i][0];
            column[i] = (x >= UNDEFINED || x <= -UNDEFINED) ? UNDEFINED : x;
        }
    }
    e->endZ(k);
    for (Calculus *c : qAsConst(constraints)) {
        if (c->isUnused())
            continue;
        error = error || c->getError();
        e->push_front(firstValue(c));
    }
    for (constraintgroupOR *o : qAsConst(orItems)) {
        error = error || o->getError();
        e->push_front(firstValue(o));
    }
    e->push_front(error ? 1.0 : 0.0);
    const int count = evalCount.fetch_add(1) + 1;
    const int limit = evalLimit.load();
    return limit != 0 && count >= limit;
}

void Problem::eval(Eval *e)
{
    if (evaluate(e))
        emit signal_max_eval_reached();
}

bool Problem::isMaxEvalsReached() const
{
    const int limit = evalLimit.load();
    return limit != 0 && evalCount.load() >= limit;
}

QVector<int> Problem::getOptimizationPattern() const
{
    QVector<int> pattern;
    pattern.reserve(zItems.size());
    for (Calculus *z : zItems)
        pattern.append(z->getObj());
    return pattern;
}

void Problem::setOptFactors(QVector<double> f)
{
    if (f.isEmpty() || f.size() != zItems.size())
        return;
    for (int i = 0; i < f.size(); ++i)
        zItems[i]->setOptFactor(f[i]);
}

void Problem::backupItems()
{
    for (Calculus *c : allItems())
        c->bestBackup();
}

Problem::Decorations Problem::decorations(bool violated) const
{
    Decorations d;
    d.violated = violated;
    d.colors = colors->getFirstCol();
    d.labels = labels->getFirstCol();
    const int n = graph->getNbNodes();
    d.eLabels = edgeMatrix(eLabels, n, &d.eLabelsFull);
    d.eHilights = edgeMatrix(eHilights, n, &d.eHilightsFull);
    return d;
}

// Without a full matrix the graph is handed zeros it may read anywhere, and
// empties every edge decoration.
QVector<QVector<double> > Problem::edgeMatrix(const Calculus *item, int n, bool *full)
{
    *full = item->getNbRows() == n && item->getNbCols() == n;
    if (*full)
        return item->getValueMatrix();
    return QVector<QVector<double> >(QVN_MAX_NODES, QVector<double>(QVN_MAX_NODES, 0.0));
}

void Problem::pushDecorations(Graph *g, const Decorations &d)
{
    g->setViolated(d.violated);
    g->setColors(d.colors);
    g->setLabels(d.labels);
    g->setELabels(d.eLabels, d.eLabelsFull);
    g->setEHilight(d.eHilights, d.eHilightsFull);
}

// A search thread backs up onto the board problem: the items' dialogs take
// their values on the GUI thread by themselves, and the decorations of a shown
// graph are handed to the graph's thread.
void Problem::best_backup()
{
    if (!graph)
        return;
    Decorations d;
    bool limit;
    {
        QMutexLocker locker(&backupMutex);
        compute(true);
        backupItems();
        Eval record;
        limit = evaluate(&record);
        d = decorations(record.violated());
    }
    if (limit)
        emit signal_max_eval_reached();
    if (qvn_on_gui_thread() || !graph->isDisplayed()) {
        pushDecorations(graph, d);
    } else {
        Graph *g = graph;
        QMetaObject::invokeMethod(g, [g, d]() { pushDecorations(g, d); }, Qt::QueuedConnection);
    }
}

void Problem::update_display()
{
    for (Calculus *c : allItems())
        c->update_display();
}

// The items show their values and the graph board draws the decorations,
// without publishing the graph as a refresh does.
void Problem::showComputed()
{
    best_backup();
    if (graph)
        graph->update_display();
    update_display();
}

void Problem::slot_refresh()
{
    if (graph)
        graph->best_backup();
    best_backup();
    if (graph)
        graph->update_display();
    update_display();
}

// Report columns: the items of the invariant and operator list, the family
// list and the objective list marked for the report, then every report item.
namespace {
QVector<Calculus *> reportItems(const QVector<Calculus *> &inv, const QVector<Calculus *> &fam,
                                const QVector<Calculus *> &z, const QVector<Calculus *> &rep)
{
    QVector<Calculus *> out;
    for (const QVector<Calculus *> *list : {&inv, &fam, &z})
        for (Calculus *c : *list)
            if (c->inReport())
                out.append(c);
    out += rep;
    return out;
}

QString columnName(const Calculus *c)
{
    if (!c->getGivenName().isEmpty())
        return c->getGivenName();
    if (!c->getName().isEmpty())
        return c->getName();
    return QStringLiteral("NA");
}

// A family's flag marks a disconnected graph, where its answer is a plain 0:
// it reports what it holds, and is undefined only without a value (at most
// one vertex). Any other item in error is undefined.
double reportValue(const Calculus *c, int k)
{
    if (!c->getError())
        return c->getValue(k);
    return c->getType() == QLatin1String("Family") && c->holdsValue(k) ? c->getValue(k) : UNDEFINED;
}

// A name not in `taken`: the name itself, else the name followed by " (2)",
// " (3)" and so on; it joins `taken`.
QString distinctName(const QString &name, QSet<QString> &taken)
{
    QString out = name;
    for (int i = 2; taken.contains(out); ++i)
        out = name + QStringLiteral(" (") + QString::number(i) + QLatin1Char(')');
    taken.insert(out);
    return out;
}
} // namespace

// Items named alike (two "*" operators) give columns told apart: every name
// shown, saved or written in a relation then stands for one column.
QStringList Problem::getReportNames(bool vertexRows) const
{
    QStringList names;
    QSet<QString> bases;
    QSet<QString> taken;
    const int n = graph ? graph->getNbNodes() : 0;
    for (const Calculus *c : reportItems(invariants, families, zItems, reports)) {
        int k = 1;
        if (c->vecInReport())
            k = n;
        else if (!vertexRows && c->nodInReport())
            k = n;
        // The same in both tables: a vector's entries keep its name.
        const QString base = distinctName(columnName(c), bases);
        if (k == 1) {
            names.append(distinctName(base, taken));
            continue;
        }
        for (int i = 1; i <= k; ++i)
            names.append(distinctName(base + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), taken));
    }
    return names;
}

// The tables keep one such vector per row: sized once, without slack.
QVector<double> Problem::getReportValues() const
{
    const int n = graph ? graph->getNbNodes() : 0;
    const QVector<Calculus *> items = reportItems(invariants, families, zItems, reports);
    int count = 0;
    for (const Calculus *c : items)
        count += (c->nodInReport() || c->vecInReport()) ? n : 1;
    QVector<double> values;
    values.reserve(count);
    for (const Calculus *c : items) {
        const int k = (c->nodInReport() || c->vecInReport()) ? n : 1;
        for (int i = 1; i <= k; ++i)
            values.append(reportValue(c, i));
    }
    return values;
}

// Per vertex (counted from 1). The vector flag is tested first, as for the
// column names, so names and values always agree.
QVector<double> Problem::getReportValues(int vertex) const
{
    const int n = graph ? graph->getNbNodes() : 0;
    const QVector<Calculus *> items = reportItems(invariants, families, zItems, reports);
    int count = 0;
    for (const Calculus *c : items)
        count += c->vecInReport() ? n : 1;
    QVector<double> values;
    values.reserve(count);
    for (const Calculus *c : items) {
        if (c->vecInReport()) {
            for (int i = 1; i <= n; ++i)
                values.append(reportValue(c, i));
        } else if (c->nodInReport()) {
            values.append(reportValue(c, vertex));
        } else {
            values.append(reportValue(c, 1));
        }
    }
    return values;
}
