#include "shell/keptnotes.h"

#include "common/cappedread.h"
#include "common/safewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace {
// Far above what the list holds: a larger one is not ours.
constexpr qint64 maxSize = 1024 * 1024;

using Note = QPair<QString, QString>;

QList<Note> readNotes(const QString &file)
{
    QByteArray bytes;
    QList<Note> notes;
    if (CappedRead::read(file, maxSize, bytes) != CappedRead::Read)
        return notes;
    for (const QByteArray &line : bytes.split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab > 0)
            notes << Note(QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(tab))),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(tab + 1))));
    }
    return notes;
}

bool writeNotes(const QString &file, const QList<Note> &notes)
{
    if (notes.isEmpty())
        return !QFileInfo::exists(file) || QFile::remove(file);
    QByteArray bytes;
    for (const Note &note : notes)
        bytes += note.first.toUtf8().toPercentEncoding() + '\t' + note.second.toUtf8().toPercentEncoding() + '\n';
    return SafeWrite::write(file, bytes);
}
} // namespace

QString KeptNotes::path(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/.qvnkept");
}

bool KeptNotes::add(const QString &dataFolder, const QString &folder, const QString &what)
{
    QList<Note> notes = readNotes(path(dataFolder));
    for (const Note &note : notes)
        if (note.first == folder)
            return true;
    notes << Note(folder, what);
    return writeNotes(path(dataFolder), notes);
}

void KeptNotes::remove(const QString &dataFolder, const QStringList &folders)
{
    const QList<Note> notes = readNotes(path(dataFolder));
    QList<Note> left;
    // A folder no longer there is no news either.
    for (const Note &note : notes)
        if (!folders.contains(note.first) && QFileInfo(note.first).isDir())
            left << note;
    if (left.size() != notes.size())
        writeNotes(path(dataFolder), left);
}

QStringList KeptNotes::list(const QString &dataFolder, QStringList *lines)
{
    QStringList folders;
    for (const Note &note : readNotes(path(dataFolder))) {
        if (!QFileInfo(note.first).isDir())
            continue;
        folders << note.first;
        if (lines)
            *lines << note.first + QStringLiteral(": ") + note.second;
    }
    return folders;
}
