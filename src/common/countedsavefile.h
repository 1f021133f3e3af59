#ifndef QVN_COUNTEDSAVEFILE_H
#define QVN_COUNTEDSAVEFILE_H

#include "common/temporarynote.h"

#include <QFile>

// A save file: the new copy is written to a temporary beside the file and
// moved over it only by commit(), so the file is replaced whole or not at
// all; dropped (cancelWriting(), close(), or destroyed uncommitted), the
// temporary goes and the file keeps its bytes. Like QSaveFile, but the
// temporary's name is the program's own ("<name>.qvntemp-" and fourteen hex
// digits, the last four a check of the others), so that a later start can
// tell the temporaries a kill left from any file a person names; and the
// writer holds a lock on it while it lives, so that none is taken from a
// writer still at it. The new copy takes the file's mode, owner and group
// before it takes its place (FileOwner); where it cannot have them, open()
// refuses and says why.
// It also remembers a write the file did not take whole. A write larger than
// the file's buffer goes straight to the disk: when the disk fills part way,
// Qt returns the short count and sets no error, and the streams (QDataStream,
// QTextStream) drop that count without a word. SafeWrite::commit reads
// whole() so that such a copy never replaces the file. It keeps why the first
// open, write or flush failed, for the box that names the file: Qt's own
// error text is lost with a short count.
class CountedSaveFile : public QFile
{
public:
    explicit CountedSaveFile(const QString &name) : QFile(name), given(name) {}
    ~CountedSaveFile() override;

    // The file the copy replaces, as given (never the temporary's name).
    QString fileName() const override { return given; }

    // The temporary is named in a note (TemporaryNote) from before it is
    // made until it is gone: for a file written where the researcher chose,
    // whose temporary a crash or a kill leaves for the next start to remove.
    void setNoted() { noted = true; }
    // After open(): empty, unless a note was asked for and none could be
    // made where notes go; then the line for the log that says which file a
    // crash or a kill would leave, which no start removes, and why.
    QString unnoted() const { return unnotedLine; }
    // The new copy takes the mode, owner and group of `model` when that is a
    // regular file, rather than those of the file it replaces.
    void takeAttributesOf(const QString &model) { attributesOf = model; }
    // Write only: the file given is never read nor appended to.
    bool open(OpenMode mode) override;
    // Moves the new copy over the file (through a symbolic link to its
    // target, as QSaveFile does); false, with the copy dropped, after a
    // failed write or flush or cancelWriting().
    bool commit();
    // The copy is not to replace the file: commit() drops it.
    void cancelWriting();
    // Drops an uncommitted copy.
    void close() override;

    // False once a write was refused or cut short.
    bool whole() const { return !cut; }

    // Why the first failure happened, in WriteFailure's words; empty while none did.
    QString failure() const { return why; }
    // Keeps the reason of the call that has just failed, from its system
    // error number or else the file's error text, unless one is kept already.
    void noteFailure(int errorNumber);

    // Whether a file so named is a temporary of a save file (of any file).
    static bool isTemporary(const QString &fileName);
    // The name of the note of the temporary named `temporary` (no folder),
    // and whether a file so named is such a note.
    static QString noteName(const QString &temporary);
    static bool isNote(const QString &fileName);
    // A fresh name of a temporary for the file named `fileName` (no folder).
    static QString temporaryName(const QString &fileName);
    // The file a save of `name` replaces: the end of its chain of symbolic
    // links (QSaveFile's too); empty for a loop.
    static QString replaced(const QString &name);

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void drop();

    const QString given;
    QByteArray temporary;
    QByteArray target;
    QString attributesOf;
    bool noted = false;
    TemporaryNote note;
    QString unnotedLine;
    bool cut = false;
    bool failed = false;
    bool cancelled = false;
    QString why;
};

#endif
