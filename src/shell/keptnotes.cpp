/*
 * Keeps a small text list of folders in the data folder, one line each with the folder, a
 * description and a state. No copy stays in memory: each query or change reads the whole file
 * anew, and a change writes the whole list back. Folders are matched by identity rather than by
 * spelling. An entry goes in through add() as Kept or Open, and takeToName() turns it to Named
 * once no run holds the folder; remove() drops it.
 */
#include "shell/keptnotes.h"

#include "common/cappedread.h"
#include "common/safewrite.h"
#include "shell/folderhold.h"
#include "shell/folderidentity.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {
// Far above what the list holds: a larger one is not ours.
constexpr qint64 maxSize = 1024 * 1024;

struct Note {
    QString folder;
    QString what;
    KeptNotes::State state;
};

// The third field of a line; a line of an earlier build has none (Kept).
const char *const openWord = "open";
const char *const namedWord = "named";

// A file that cannot be read within the size limit gives an empty list, the same as no file.
QList<Note> readNotes(const QString &file)
{
    QByteArray bytes;
    QList<Note> notes;
    if (CappedRead::read(file, maxSize, bytes) != CappedRead::Read)
        return notes;
    // The newline that ends the last line leaves an empty piece here, which the field count below
    // skips.
    for (const QByteArray &line : bytes.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 2 || fields.first().isEmpty())
            continue;
        // Empty when the line has two fields; that, like an unknown word, falls through to Kept.
        const QByteArray word = fields.value(2);
        notes << Note{QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(0))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1))),
                      word == openWord    ? KeptNotes::Open
                      : word == namedWord ? KeptNotes::Named
                                          : KeptNotes::Kept};
    }
    return notes;
}

bool writeNotes(const QString &file, const QList<Note> &notes, QString *why = nullptr)
{
    // An empty list is stored as no file at all, so a file already absent counts as success.
    if (notes.isEmpty())
        return !QFileInfo::exists(file) || QFile::remove(file);
    QByteArray bytes;
    for (const Note &note : notes) {
        // Percent encoding turns tabs and newlines inside a field into %09 and %0A, so the
        // separators stay unambiguous: "/a b", "x" and Open become "%2Fa%20b", tab, "x", tab,
        // "open".
        bytes += note.folder.toUtf8().toPercentEncoding() + '\t' + note.what.toUtf8().toPercentEncoding();
        if (note.state == KeptNotes::Open)
            bytes += QByteArray("\t") + openWord;
        else if (note.state == KeptNotes::Named)
            bytes += QByteArray("\t") + namedWord;
        bytes += '\n';
    }
    return SafeWrite::write(file, bytes, why);
}

bool listed(const QStringList &folders, const QString &folder)
{
    for (const QString &one : folders)
        if (FolderIdentity::same(one, folder))
            return true;
    return false;
}
} // namespace

QString KeptNotes::path(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/.qvnkept");
}

bool KeptNotes::add(const QString &dataFolder, const QString &folder, const QString &what, State state,
                    QString *why)
{
    QList<Note> notes = readNotes(path(dataFolder));
    // A folder already listed keeps its first description and state: adding it again as Open does
    // not change a Kept or Named line.
    for (const Note &note : notes)
        if (FolderIdentity::same(note.folder, folder))
            return true;
    notes << Note{folder, what, state};
    return writeNotes(path(dataFolder), notes, why);
}

void KeptNotes::remove(const QString &dataFolder, const QStringList &folders)
{
    const QList<Note> notes = readNotes(path(dataFolder));
    QList<Note> left;
    // A folder no longer there is no news either.
    for (const Note &note : notes)
        if (!listed(folders, note.folder) && QFileInfo(note.folder).isDir())
            left << note;
    // Lines are only ever dropped here, so equal sizes mean an unchanged list and no write.
    if (left.size() != notes.size())
        writeNotes(path(dataFolder), left);
}

KeptNotes::State KeptNotes::state(const QString &dataFolder, const QString &folder)
{
    for (const Note &note : readNotes(path(dataFolder)))
        if (FolderIdentity::same(note.folder, folder))
            return note.state;
    return Absent;
}

QStringList KeptNotes::kept(const QString &dataFolder)
{
    QStringList folders;
    for (const Note &note : readNotes(path(dataFolder)))
        if (note.state == Kept)
            folders << note.folder;
    return folders;
}

QStringList KeptNotes::takeToName(const QString &dataFolder, QStringList *lines, const QStringList &live)
{
    QList<Note> notes = readNotes(path(dataFolder));
    QStringList folders;
    bool marked = false;
    // Where the session is kept is no folder kept aside, whatever its line
    // says: what another run left there was kept aside by the run that
    // chose it. The line goes.
    const int before = notes.size();
    // Backwards, since removeAt() shifts only the later entries, which were already looked at.
    for (int i = notes.size() - 1; i >= 0; --i)
        if (listed(live, notes.at(i).folder))
            notes.removeAt(i);
    marked = notes.size() != before;
    for (Note &note : notes) {
        // A folder a run still holds is live, whatever its line says.
        if (!QFileInfo(note.folder).isDir() || FolderHold::heldByARun(note.folder))
            continue;
        folders << note.folder;
        if (lines)
            *lines << note.folder + QStringLiteral(": ") + note.what;
        // Set only by a real change, so a start that finds each folder already Named writes
        // nothing, yet still returns them.
        marked = marked || note.state != Named;
        note.state = Named;
    }
    if (marked)
        writeNotes(path(dataFolder), notes);
    return folders;
}
