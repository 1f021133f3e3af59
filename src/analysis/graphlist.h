#ifndef QVN_GRAPHLIST_H
#define QVN_GRAPHLIST_H

#include <QIODevice>
#include <QString>
#include <QVector>

// The two graph list formats, one graph per line, Latin-1, every line ended
// by a line feed: "*.dqvn3" holds graph strings as stored, "*.g6" graph6
// strings. Written through a save file, so a failed write leaves the old file.
class GraphList
{
public:
    static bool writeQvn(const QString &path, const QVector<QString> &graphs);
    // Strings that do not read as graphs are left out.
    static bool writeG6(const QString &path, const QVector<QString> &graphs);
    // The same lines to an open device; false when a write fell short.
    static bool writeQvn(QIODevice &out, const QVector<QString> &graphs);
    static bool writeG6(QIODevice &out, const QVector<QString> &graphs);
};

#endif
