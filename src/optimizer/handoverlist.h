#ifndef QVN_HANDOVERLIST_H
#define QVN_HANDOVERLIST_H

#include <QString>
#include <QVector>

// The list of graph strings a search starts from and hands its graphs back
// to: all the job manager asks of the graph loader, which keeps the list a
// floor above. Each call takes the list's own lock for its duration.
class HandOverList
{
public:
    virtual QVector<QString> getGraphs() const = 0;
    virtual void clear() = 0;
    virtual void addGraph(QString graph) = 0;
    // A graph the search started from and did not search, handed back after
    // the graphs it found.
    virtual void addStartGraph(QString graph) = 0;
    virtual int size() const = 0;

protected:
    // The list is never deleted through this face.
    ~HandOverList() = default;
};

#endif
