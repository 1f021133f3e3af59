#include "analysis/graphlist.h"

#include "common/countedsavefile.h"
#include "common/safewrite.h"
#include "graph/graph.h"


namespace {
bool writeLines(QIODevice &out, const QVector<QString> &lines)
{
    bool written = true;
    for (const QString &line : lines) {
        const QByteArray bytes = line.toLatin1() + '\n';
        written = out.write(bytes) == bytes.size() && written;
    }
    return written;
}

bool writeFile(const QString &path, const QVector<QString> &lines)
{
    CountedSaveFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly))
        return false;
    return SafeWrite::commit(f, writeLines(f, lines));
}

QVector<QString> g6Lines(const QVector<QString> &graphs)
{
    Graph tmp(QStringLiteral("tmp"), false);
    QVector<QString> lines;
    lines.reserve(graphs.size());
    for (const QString &g : graphs)
        if (tmp.loadqvn(g, false))
            lines.append(tmp.g6currentGraphData());
    return lines;
}
} // namespace

bool GraphList::writeQvn(const QString &path, const QVector<QString> &graphs)
{
    return writeFile(path, graphs);
}

bool GraphList::writeG6(const QString &path, const QVector<QString> &graphs)
{
    return writeFile(path, g6Lines(graphs));
}

bool GraphList::writeQvn(QIODevice &out, const QVector<QString> &graphs)
{
    return writeLines(out, graphs);
}

bool GraphList::writeG6(QIODevice &out, const QVector<QString> &graphs)
{
    return writeLines(out, g6Lines(graphs));
}
