#include "dataloader.h"

#include <QMutexLocker>

DataLoader::DataLoader(Problem *p, Graph *g, ProgressBar *bar) : QThread(nullptr), problem(p), graph(g), progress(bar)
{
}

DataLoader::~DataLoader()
{
    wait();
}

void DataLoader::clear()
{
    QMutexLocker load(&listMutex);
    QMutexLocker data(&dataMutex);
    list.clear();
}

void DataLoader::addGraph(QString g)
{
    QMutexLocker load(&listMutex);
    QMutexLocker data(&dataMutex);
    list.append(g);
}

void DataLoader::addGraphs(QVector<QString> graphs)
{
    QMutexLocker load(&listMutex);
    {
        QMutexLocker data(&dataMutex);
        list += graphs;
    }
    emit signal_progress(0, 0, 100);
}

QVector<QString> DataLoader::getGraphs() const
{
    QMutexLocker data(&dataMutex);
    return list;
}

int DataLoader::size() const
{
    QMutexLocker data(&dataMutex);
    return list.size();
}
