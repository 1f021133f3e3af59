#include "graph.h"

// An entry is a GraphSnapshot (order and 32 neighbour sets, 132 bytes), so a long
// editing session costs little memory; positions and decorations are not recorded.

void Graph::backup()
{
    if (history.size() > historyPos + 1)
        history.resize(historyPos + 1);
    history.append(snapshot());
    historyPos = history.size() - 1;
}

void Graph::slot_undo()
{
    if (history.isEmpty())
        return;
    if (historyPos > 0)
        --historyPos;
    loadHistoryEntry();
}

void Graph::slot_redo()
{
    if (historyPos < history.size() - 1)
        ++historyPos;
    if (historyPos >= 0 && historyPos < history.size())
        loadHistoryEntry();
}

void Graph::loadHistoryEntry()
{
    copySnapshot(history[historyPos]);
    changeBest();
    update_display();
}
