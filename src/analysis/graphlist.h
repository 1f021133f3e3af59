#ifndef QVN_GRAPHLIST_H
#define QVN_GRAPHLIST_H

#include "common/backgroundsave.h"

#include <QIODevice>
#include <QString>
#include <QVector>

// The two graph list formats, one graph per line, Latin-1, every line ended
// by a line feed: "*.dqvn3" holds graph strings as stored, "*.g6" graph6
// strings. Written through a save file, so a failed write leaves the old file.
class GraphList
{
public:
    // False when the file was not replaced; then `why` says why.
    static bool writeQvn(const QString &path, const QVector<QString> &graphs, QString *why = nullptr);
    // Strings that do not read as graphs are left out.
    static bool writeG6(const QString &path, const QVector<QString> &graphs, QString *why = nullptr);
    // The same lines to an open device, saying how many graphs are written;
    // false when a write fell short or the save was stopped. They read the
    // list only, so a copy of it can be written on another thread.
    static bool writeQvn(QIODevice &out, const QVector<QString> &graphs, BackgroundSave::Progress *progress = nullptr);
    static bool writeG6(QIODevice &out, const QVector<QString> &graphs, BackgroundSave::Progress *progress = nullptr);
};

#endif
