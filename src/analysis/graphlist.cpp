/*
 * Turns a list of graph strings into lines and writes them in large chunks. The overloads that
 * take a path go through writeFile, which has BackgroundSave call the device overloads; those
 * choose a line maker and hand it to writeLines. Both formats thus share one loop for chunking,
 * stopping and progress.
 */
#include "analysis/graphlist.h"

#include "graph/graph.h"

#include <functional>
#include <memory>

namespace {
// Appends the line of one graph; false leaves it out.
using LineMaker = std::function<bool(const QString &graph, QByteArray &out)>;

bool writeLines(QIODevice &out, const QVector<QString> &graphs, const LineMaker &line,
                BackgroundSave::Progress *progress)
{
    QByteArray chunk;
    for (int i = 0; i < graphs.size(); ++i) {
        // A line maker that returns false must have appended nothing, since its bytes would run
        // into the next line.
        if (line(graphs.at(i), chunk))
            chunk += '\n';
        // Checked after whole lines, so a chunk can exceed 1048576 bytes. A stop request is
        // noticed only here, and progress counts list positions, left-out graphs included.
        if (chunk.size() >= (1 << 20)) {
            // A failed write ends the list: the rest would not be kept.
            if (out.write(chunk) != chunk.size() || (progress && progress->stopped()))
                return false;
            chunk.clear();
            if (progress)
                progress->advance(i + 1);
        }
    }
    // Writes what is left below the chunk size; a short list is written here alone, without a look
    // at stopped.
    return out.write(chunk) == chunk.size();
}

bool qvnLine(const QString &graph, QByteArray &out)
{
    out += graph.toLatin1();
    return true;
}

// Through one headless graph made on the thread that writes.
LineMaker g6Line()
{
    // Shared because std::function needs a copyable callable; every copy uses the same graph,
    // which lives as long as the last of them.
    auto tmp = std::make_shared<Graph>(QStringLiteral("tmp"), false);
    return [tmp](const QString &graph, QByteArray &out) {
        if (!tmp->loadqvn(graph, false))
            return false;
        out += tmp->g6currentGraphData().toLatin1();
        return true;
    };
}

bool writeFile(const QString &path, const QVector<QString> &graphs, bool g6, QString *why)
{
    return BackgroundSave::writeNow(
        path,
        [&](QIODevice &out, BackgroundSave::Progress &progress) {
            return g6 ? GraphList::writeG6(out, graphs, &progress) : GraphList::writeQvn(out, graphs, &progress);
        },
        why);
}
} // namespace

bool GraphList::writeQvn(const QString &path, const QVector<QString> &graphs, QString *why)
{
    return writeFile(path, graphs, false, why);
}

bool GraphList::writeG6(const QString &path, const QVector<QString> &graphs, QString *why)
{
    return writeFile(path, graphs, true, why);
}

bool GraphList::writeQvn(QIODevice &out, const QVector<QString> &graphs, BackgroundSave::Progress *progress)
{
    return writeLines(out, graphs, qvnLine, progress);
}

bool GraphList::writeG6(QIODevice &out, const QVector<QString> &graphs, BackgroundSave::Progress *progress)
{
    return writeLines(out, graphs, g6Line(), progress);
}
