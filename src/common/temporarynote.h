#ifndef QVN_TEMPORARYNOTE_H
#define QVN_TEMPORARYNOTE_H

#include <QByteArray>
#include <QString>

// A note, in the program's data folder, of the temporary of a file written
// where the researcher chose (a print's PDF, a table): made before the
// temporary, held locked while its writer lives, removed once the temporary
// is gone. A crash or a kill leaves both, and the next start knows exactly
// which files the program made and left, wherever they are
// (StaleFiles::removeNotedTemporaries). A note holds the temporary's full
// path and a line end; its name is CountedSaveFile::noteName's.
class TemporaryNote
{
public:
    TemporaryNote() = default;
    ~TemporaryNote();
    Q_DISABLE_COPY(TemporaryNote)

    // Where notes go; none is made while it is empty.
    static void setFolder(const QString &folder);
    static QString folder();

    // Names `temporary` (a full path), before it is made, in a note of its
    // own, which replaces the note made before; false, with nothing noted,
    // where none can be made, or while no folder is set.
    bool name(const QByteArray &temporary);
    // The temporary is gone: so is the note.
    void drop();

    // Why the last name() made no note in the folder set ("no note of it can
    // be made in <folder>: <reason>"); empty after one was made, or where no
    // folder was set.
    QString failure() const { return why; }

private:
    int fd = -1;
    QByteArray path;
    QString why;
};

#endif
