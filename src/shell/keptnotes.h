#ifndef QVN_KEPTNOTES_H
#define QVN_KEPTNOTES_H

#include <QString>
#include <QStringList>

// Folders a run kept a session aside in while no one could be told at once:
// a quit, or an end by signal, that wrote over the session another run had
// saved; a run that autosaves into a folder of its own because another run
// saved the session after it. Kept in the file ".qvnkept" of the per-user
// data folder, one line per folder, until a start has named them. Each line
// says what the folder is now:
// - Kept: a session kept aside; the run that saved it may still drop it,
//   once it saves that session (or a later one of its own) where the session
//   is kept, as long as no start has named it;
// - Open: the folder of a run that autosaves there; named by a start only
//   once that run has ended (FolderHold tells);
// - Named: a start's warning named it: nothing of the program removes or
//   writes into it any more.
// A folder is one line however its path is spelled (FolderIdentity).
class KeptNotes
{
public:
    enum State { Absent, Kept, Open, Named };

    static QString path(const QString &dataFolder);
    // Adds `folder` with what it holds, unless it is there already (under
    // any spelling); false, with why, when the list could not be written:
    // then no start will name it.
    static bool add(const QString &dataFolder, const QString &folder, const QString &what, State state = Kept,
                    QString *why = nullptr);
    // Leaves these folders out of the list, and those no longer there.
    static void remove(const QString &dataFolder, const QStringList &folders);
    // What the list says of `folder`.
    static State state(const QString &dataFolder, const QString &folder);
    // The folders listed as Kept.
    static QStringList kept(const QString &dataFolder);
    // The folders to name now, and "folder: what" of each: those listed that
    // still exist, but for any a run still holds. They are marked
    // Named at once, so that no run removes them from now on. The lines of
    // the folders `live` (where the session is kept) go unnamed.
    static QStringList takeToName(const QString &dataFolder, QStringList *lines,
                                  const QStringList &live = QStringList());
};

#endif
