// The workspace's actions, menus, tool bar and the two boards' context menus.
#include "shell/mainwidget.h"

#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

// Forwards the request as a signal without touching the graph, as do the three slots below, so the
// effect of each depends entirely on what is connected to its signal.
void MainWidget::slot_addv()
{
    emit signal_addv();
}

void MainWidget::slot_adde()
{
    emit signal_adde();
}

void MainWidget::slot_remv()
{
    emit signal_remv();
}

void MainWidget::slot_reme()
{
    emit signal_reme();
}

// Expects pos in the board's own coordinates and maps it twice: to the scene for graphMenuPos, and
// to the screen for the popup. popup() returns at once, so the scene point has to be stored in a
// member for whatever runs after an entry is chosen.
void MainWidget::slot_graph_context_menu(QPoint pos)
{
    graphMenuPos = graphView->mapToScene(pos);
    graphMenu->popup(graphView->mapToGlobal(pos));
}

// Works like the graph menu above. The stored problemMenuPos is read later by the overload taking
// a QAction, and insertionPoint() exposes it too.
void MainWidget::slot_problem_context_menu(QPoint pos)
{
    problemMenuPos = problemView->mapToScene(pos);
    problemContextMenu->popup(problemView->mapToGlobal(pos));
}

// Turns a chosen menu entry into a new item on the problem. The entry's text is the key, so a menu
// label and the keyword the calculus knows must be the same string; changing one alone makes the
// entry do nothing or build something else.
void MainWidget::slot_problem_context_menu(QAction *entry)
{
    const QString text = entry->text();
    // OR has its own factory and add method, so it is handled before the keyword lookup and never
    // reaches the switch.
    if (text == QLatin1String("OR")) {
        problem_->addORItem(BuildCalculus::makeOR(true));
        return;
    }
    // Kind 0 means the text names no component. The problem menu also holds entries such as
    // alignment and printing, which are not components to build.
    const int kind = calculus->type(text);
    if (kind == 0)
        return;
    Calculus *item = BuildCalculus::makeCalculus(text, true);
    // The factory may return null, and the item is dereferenced just below.
    if (!item)
        return;
    // The position is set in scene coordinates, at the point where the menu was opened, before the
    // item is handed to the problem.
    item->setPos(problemMenuPos);
    switch (kind) {
    case 1: problem_->addInvariantItem(item); break;
    // Families join the family list, as when a problem text is read.
    case 2: problem_->addFamilyItem(item); break;
    case 3: problem_->addOperatorItem(item); break;
    case 4: problem_->addConstraintItem(item); break;
    case 5: problem_->addZItem(item); break;
    case 7: problem_->addReportItem(item); break;
    // A kind without a case, such as 6, has no list to join. The item was already made and nobody
    // else has received it, so it is deleted here rather than leaked.
    default: delete item; break;
    }
}

// Parents the action to this widget, which therefore deletes it. icon is a bare file name: "load"
// becomes ":/src/images/load.png". An empty icon or tip leaves that property unset, and the tip is
// a status-bar text, not a tooltip.
QAction *MainWidget::makeAction(const QString &text, const QString &icon, const QString &tip)
{
    auto *action = new QAction(text, this);
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/src/images/") + icon + QStringLiteral(".png")));
    if (!tip.isEmpty())
        action->setStatusTip(tip);
    return action;
}

// Must run before createMenus() and createToolBars(), which insert these pointers while they would
// otherwise still be null. It only creates the actions; nothing is connected here.
void MainWidget::createActions()
{
    newProblemAct = makeAction(QStringLiteral("&New Problem"), QStringLiteral("new_problem"), QStringLiteral("New problem"));
    openProblemAct = makeAction(QStringLiteral("&Open Problem"), QStringLiteral("load"), QStringLiteral("Open Data"));
    saveProblemAct = makeAction(QStringLiteral("&Save Problem"), QStringLiteral("record"), QStringLiteral("Save"));
    refreshProblemAct = makeAction(QStringLiteral("Refresh"), QStringLiteral("refresh"), QStringLiteral("Refresh"));
    deleteItemsAct = makeAction(QStringLiteral("Delete components"), QString(), QStringLiteral("Delete problem components"));
    printProblemAct = makeAction(QStringLiteral("&Print Problem"), QStringLiteral("print"), QStringLiteral("Print Problem"));
    alignXAct = makeAction(QStringLiteral("Align Left"), QStringLiteral("alignx"), QStringLiteral("Align Left"));
    alignYAct = makeAction(QStringLiteral("Align Top"), QStringLiteral("aligny"), QStringLiteral("Align Top"));
    spaceXAct = makeAction(QStringLiteral("Space Horiz."), QStringLiteral("hspace"), QStringLiteral("Space Horiz."));
    spaceYAct = makeAction(QStringLiteral("Space Vert."), QStringLiteral("vspace"), QStringLiteral("Space Vert."));
    link1Act = makeAction(QStringLiteral("Argument 1"), QStringLiteral("link1"), QString());
    link2Act = makeAction(QStringLiteral("Argument 2"), QStringLiteral("link2"), QString());
    link3Act = makeAction(QStringLiteral("Argument 3"), QStringLiteral("link3"), QString());
    link4Act = makeAction(QStringLiteral("Argument 4"), QStringLiteral("link4"), QString());
    unselectProblemAct = makeAction(QStringLiteral("Unselect all"), QString(), QString());

    openGraphAct = makeAction(QStringLiteral("&Open graph"), QStringLiteral("load_graph"), QStringLiteral("Open Graph"));
    saveGraphAct = makeAction(QStringLiteral("&Save graph"), QStringLiteral("save_graph"), QStringLiteral("Save Graph"));
    printGraphAct = makeAction(QStringLiteral("Save graph (pdf)"), QStringLiteral("print_graph"),
                               QStringLiteral("Save graph (pdf)"));
    placeAct = makeAction(QStringLiteral("Place vertices"), QStringLiteral("place"), QStringLiteral("Place Vertices"));
    placeCircleAct = makeAction(QStringLiteral("Place vertices on a circle"), QStringLiteral("place_circle"),
                                QStringLiteral("Place vertices on a circle"));
    refreshGraphAct = makeAction(QStringLiteral("Refresh"), QStringLiteral("refresh"), QStringLiteral("Refresh"));
    unselectGraphAct = makeAction(QStringLiteral("Unselect all"), QStringLiteral("unselect"), QString());
    toggleSelectionAct = makeAction(QStringLiteral("Toggle selection"), QStringLiteral("toggleselect"), QString());
    selectAllAct = makeAction(QStringLiteral("Select all"), QStringLiteral("select"), QString());
    addvAct = makeAction(QStringLiteral("Add vertex"), QStringLiteral("addv"), QStringLiteral("Add Vertex"));
    addeAct = makeAction(QStringLiteral("Add edge"), QStringLiteral("adde"), QStringLiteral("Add Edge"));
    remvAct = makeAction(QStringLiteral("Rem. vertex"), QStringLiteral("remv"), QStringLiteral("Rem. Vertex"));
    remeAct = makeAction(QStringLiteral("Rem. edge"), QStringLiteral("reme"), QStringLiteral("Rem. Edge"));
    undoAct = makeAction(QStringLiteral("Undo"), QStringLiteral("undo"), QStringLiteral("Undo"));
    redoAct = makeAction(QStringLiteral("Redo"), QStringLiteral("redo"), QStringLiteral("Redo"));
    duplicateAct = makeAction(QStringLiteral("Duplicate"), QStringLiteral("duplicate"), QStringLiteral("Duplicate"));
    duplicateLinkAct = makeAction(QStringLiteral("Duplicate/link"), QStringLiteral("duplicate_link"),
                                  QStringLiteral("Duplicate/link"));
    // Starts with the "Off" picture, in step with edgeEdit, which is false initially.
    edgeEditAct = makeAction(QStringLiteral("Edit edge"), QStringLiteral("edgeEditOff"), QStringLiteral("Edit Edge"));
}

namespace {
// Adds one entry per keyword, in list order, with the keyword itself as the text, because
// slot_problem_context_menu(QAction *) reads that text back to decide what to build.
void addKeywords(QMenu *menu, const QList<QString> &keywords)
{
    for (const QString &k : keywords)
        menu->addAction(k);
}
} // namespace

// Needs the actions made and the calculus keyword lists filled, since the entries are copied from
// those lists once and later changes to them would not show. Both top-level menus have no parent
// widget, while each submenu belongs to the menu it was added to.
void MainWidget::createMenus()
{
    problemContextMenu = new QMenu(QStringLiteral("Add Component"));
    problemContextMenu->addAction(new QAction(QStringLiteral("Add component..."), this));
    QMenu *invariants = problemContextMenu->addMenu(QStringLiteral("Invariants"));
    addKeywords(invariants->addMenu(QStringLiteral("Value")), calculus->invariantsVal);
    addKeywords(invariants->addMenu(QStringLiteral("Vector")), calculus->invariantsVec);
    addKeywords(invariants->addMenu(QStringLiteral("Matrix")), calculus->invariantsMat);
    addKeywords(invariants->addMenu(QStringLiteral("Family")), calculus->invariantsFam);
    addKeywords(problemContextMenu->addMenu(QStringLiteral("Operators")), calculus->operators);
    addKeywords(problemContextMenu->addMenu(QStringLiteral("Constraints")), calculus->constraints);
    // These keywords sit directly in the top menu. "OR" must keep this exact spelling, as the slot
    // compares against it literally.
    addKeywords(problemContextMenu, {QStringLiteral("MAXIMIZE"), QStringLiteral("MINIMIZE"), QStringLiteral("MAXMIN"),
                                     QStringLiteral("OR"), QStringLiteral("REPORT")});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({deleteItemsAct, unselectProblemAct});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({printProblemAct, newProblemAct, openProblemAct, saveProblemAct, refreshProblemAct});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({alignXAct, alignYAct, spaceYAct, spaceXAct});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({link1Act, link2Act, link3Act, link4Act});

    graphMenu = new QMenu(QStringLiteral("Graph context menu"));
    // addActions() does not take ownership. The placing, vertex, edge and undo actions are the
    // same objects the tool bar shows, so disabling one or changing its icon affects both places.
    graphMenu->addActions({placeAct, placeCircleAct, openGraphAct, saveGraphAct, printGraphAct});
    graphMenu->addSeparator();
    graphMenu->addActions({selectAllAct, unselectGraphAct, toggleSelectionAct});
    graphMenu->addSeparator();
    graphMenu->addActions({addvAct, remvAct, addeAct, remeAct});
    graphMenu->addSeparator();
    graphMenu->addActions({redoAct, undoAct});
    graphMenu->addSeparator();
    graphMenu->addAction(refreshGraphAct);
}

// Needs graphMainWindow to exist already, besides the actions. Duplicate, Duplicate/link and Edit
// edge are offered here but not in the graph context menu.
void MainWidget::createToolBars()
{
    graphToolBar = new QToolBar;
    graphToolBar->addActions({addvAct, remvAct, addeAct, remeAct, duplicateAct, duplicateLinkAct});
    graphToolBar->addSeparator();
    graphToolBar->addAction(edgeEditAct);
    graphToolBar->addSeparator();
    graphToolBar->addActions({placeAct, placeCircleAct});
    graphToolBar->addSeparator();
    graphToolBar->addActions({undoAct, redoAct});
    // The tool bar was created without a parent; adding it makes the graph window its owner.
    graphMainWindow->addToolBar(Qt::LeftToolBarArea, graphToolBar);
}
