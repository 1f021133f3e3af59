#include "analysis/graphlist.h"

#include "graph/graph.h"

#include <QSaveFile>

namespace {
bool writeLines(const QString &path, const QVector<QString> &lines)
{
    QSaveFile f(QString::fromLatin1(path.toLatin1()));
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        f.write(line.toLatin1() + '\n');
    return f.commit();
}
} // namespace

bool GraphList::writeQvn(const QString &path, const QVector<QString> &graphs)
{
    return writeLines(path, graphs);
}

bool GraphList::writeG6(const QString &path, const QVector<QString> &graphs)
{
    Graph tmp(QStringLiteral("tmp"), false);
    QVector<QString> lines;
    lines.reserve(graphs.size());
    for (const QString &g : graphs)
        if (tmp.loadqvn(g, false))
            lines.append(tmp.g6currentGraphData());
    return writeLines(path, lines);
}
