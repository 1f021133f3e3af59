#ifndef QVN_KEPTNOTES_H
#define QVN_KEPTNOTES_H

#include <QString>
#include <QStringList>

// Folders a run kept a session aside in while no one could be told at once:
// a quit, or an end by signal, that wrote over the session another run had
// saved; a run that autosaved into a folder of its own because another run
// saved the session after it. Kept in the file ".qvnkept" of the per-user
// data folder, one line per folder, until the next start names them.
class KeptNotes
{
public:
    static QString path(const QString &dataFolder);
    // Adds `folder` with what it holds, unless it is there already; false
    // when the list could not be written.
    static bool add(const QString &dataFolder, const QString &folder, const QString &what);
    static void remove(const QString &dataFolder, const QString &folder);
    // "folder: what" of each folder listed that still exists; the list is emptied.
    static QStringList take(const QString &dataFolder);
};

#endif
