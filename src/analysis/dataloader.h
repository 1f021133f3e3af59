#ifndef QVN_DATALOADER_H
#define QVN_DATALOADER_H

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>

class Graph;
class Problem;
class ProgressBar;

// The system's hand-over list of graph strings: file loads fill it, each
// analyst recomputation replaces it, and the job manager takes its start
// graphs from it and puts the graphs found into it.
//
// Two locks: the list mutex is held by a whole file load, so clear() and
// addGraph() wait for a running load; the data mutex guards each single read
// or change of the list, so getGraphs() and size() never wait for a load
// yet never see the list while it changes.
class DataLoader : public QThread
{
    Q_OBJECT
public:
    DataLoader(Problem *problem, Graph *graph, ProgressBar *bar);
    ~DataLoader() override;

    void addGraph(QString graph);
    void addGraphs(QVector<QString> graphs);
    QVector<QString> getGraphs() const;
    int size() const;

signals:
    void signal_load_complete();
    void signal_console(QString text);
    void signal_progress(int bar, qint64 value, qint64 maximum);

public slots:
    void clear();

private:
    Q_DISABLE_COPY(DataLoader)

    Problem *problem;
    Graph *graph;
    ProgressBar *progress;
    QVector<QString> list;
    QMutex listMutex;
    mutable QMutex dataMutex;
};

#endif
