#ifndef QVN_KEPTNOTES_H
#define QVN_KEPTNOTES_H

#include <QString>
#include <QStringList>

// Folders a run kept a session aside in while no one could be told at once:
// a quit, or an end by signal, that wrote over the session another run had
// saved; a run that autosaved into a folder of its own because another run
// saved the session after it. Kept in the file ".qvnkept" of the per-user
// data folder, one line per folder, until a start has named them.
class KeptNotes
{
public:
    static QString path(const QString &dataFolder);
    // Adds `folder` with what it holds, unless it is there already; false
    // when the list could not be written.
    static bool add(const QString &dataFolder, const QString &folder, const QString &what);
    // Leaves these folders out of the list, and those no longer there.
    static void remove(const QString &dataFolder, const QStringList &folders);
    // The folders listed that still exist, and "folder: what" of each.
    static QStringList list(const QString &dataFolder, QStringList *lines);
};

#endif
