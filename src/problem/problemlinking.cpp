#include "problem.h"

#include "common/dialogseam.h"
#include "constraintgroupor.h"
#include "graph/graph.h"
#include "items/calculus.h"
#include "items/calculusdisplay.h"
#include "items/infoedge.h"
#include "items/infonode.h"

#include <functional>

// The keys read the selection while they link, and linking changes it (a
// producer and an objective, report or information item lose it), so every
// test of a flag happens at the moment its pair is tried.

void Problem::linkSlot(int slot, Calculus *from, Calculus *to)
{
    if (slot == 1)
        link1(from, to);
    else
        link(slot, from, to);
}

// Each selected member of the invariant and operator list feeds the later
// selected members, then the selected `consumers`. With whileSelected, a member
// stops as soon as it has lost its selection.
void Problem::linkSelected(int slot, const QVector<Calculus *> &consumers, bool whileSelected)
{
    const QVector<Calculus *> list = invariants;
    for (int i = 0; i < list.size(); ++i) {
        Calculus *producer = list[i];
        if (!producer->getSelected())
            continue;
        for (int k = i + 1; k < list.size(); ++k) {
            if (whileSelected && !producer->getSelected())
                break;
            if (list[k]->getSelected())
                linkSlot(slot, producer, list[k]);
        }
        for (Calculus *c : consumers)
            if (c->getSelected())
                linkSlot(slot, producer, c);
    }
}

void Problem::pushSelectedInfoItems()
{
    if (!graph)
        return;
    const int n = graph->getNbNodes();
    bool full;
    if (colors->getSelected())
        graph->setColors(colors->getFirstCol());
    if (eLabels->getSelected()) {
        const QVector<QVector<double> > m = edgeMatrix(eLabels, n, &full);
        graph->setELabels(m, full);
    }
    if (eHilights->getSelected()) {
        const QVector<QVector<double> > m = edgeMatrix(eHilights, n, &full);
        graph->setEHilight(m, full);
    }
    if (labels->getSelected())
        graph->setLabels(labels->getFirstCol());
}

void Problem::finishLinking()
{
    if (graph) {
        graph->changeBest();
        graph->update_display();
    }
    update_display();
}

void Problem::slot_link1()
{
    // A constraint that joins a group loses its selection: it joins the first selected group only.
    for (constraintgroupOR *group : qAsConst(orItems)) {
        if (!group->getSelected())
            continue;
        for (Calculus *c : qAsConst(constraints))
            if (c->getSelected())
                link1(c, group);
    }
    QVector<Calculus *> consumers = zItems;
    consumers += reports;
    consumers += constraints;
    consumers << colors << eLabels << eHilights << labels;
    linkSelected(1, consumers, false);
    pushSelectedInfoItems();
    finishLinking();
}

void Problem::slot_link2()
{
    linkSelected(2, constraints, false);
    finishLinking();
}

void Problem::slot_link3()
{
    linkSelected(3, {}, false);
    finishLinking();
}

void Problem::slot_link4()
{
    linkSelected(4, {}, true);
    finishLinking();
}

namespace {
// Takes the selected members out of the list, from the last to the first, and hands each to dispose.
template <typename T>
void takeSelected(QVector<T *> &list, const std::function<void(Calculus *)> &dispose)
{
    for (int i = list.size() - 1; i >= 0; --i) {
        T *item = list[i];
        if (!item->getSelected())
            continue;
        list.removeAt(i);
        dispose(item);
    }
}

template <typename T>
void addSelectedNames(const QVector<T *> &list, QStringList &names)
{
    for (const T *item : list)
        if (item->getSelected())
            names << (item->getGivenName().isEmpty() ? item->getName() : item->getGivenName());
}
} // namespace

// The question says what would go: a selection can be left over from an
// earlier click, and a deleted item takes its links with it.
QString Problem::deletionQuestion() const
{
    QStringList names;
    addSelectedNames(invariants, names);
    addSelectedNames(families, names);
    addSelectedNames(constraints, names);
    addSelectedNames(orItems, names);
    addSelectedNames(zItems, names);
    addSelectedNames(reports, names);
    QString text = QStringLiteral("Are you sure you want to delete the selected items?\n\n");
    if (names.isEmpty())
        return text + QStringLiteral("No item that can be deleted is selected.");
    if (names.size() > 8)
        return text + QStringLiteral("%1 items.").arg(names.size());
    return text + names.join(QStringLiteral(", "));
}

void Problem::slot_delete_items()
{
    const QMessageBox::StandardButton answer = DialogSeam::question(
        dialogParent, QStringLiteral("About to delete items"), deletionQuestion(), QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok) {
        if (graph)
            graph->changeBest();
        const auto dispose = [this](Calculus *item) {
            if (CalculusDisplay *d = item->getCalculusDisplay())
                disconnect(d, &CalculusDisplay::signal_refresh, this, &Problem::slot_refresh);
            // A drag in progress must not go on with a destroyed item.
            if (Calculus::calculusUnderMouse() == item)
                Calculus::setCalculusUnderMouse(nullptr);
            delete item;
        };
        takeSelected(invariants, dispose);
        takeSelected(families, dispose);
        takeSelected(constraints, dispose);
        takeSelected(orItems, dispose);
        takeSelected(zItems, dispose);
        takeSelected(reports, dispose);
        orderDirty = true;
        best_backup();
    }
    finishLinking();
}
