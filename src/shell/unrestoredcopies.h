#ifndef QVN_UNRESTOREDCOPIES_H
#define QVN_UNRESTOREDCOPIES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class SessionCopies;

// The copies a restore leaves out that the first save would write over (in
// the settings, or in the folder `target` the work is autosaved in), kept
// aside as they are in new folders of `parent` before anything replaces them.
class UnrestoredCopies
{
public:
    // Keeps them aside; gives a line for the box per copy ("files: not
    // brought back (why); kept aside as … in FOLDER"). `keptHeld` is set when
    // one could not be kept aside: nothing of this run may be saved over it.
    // `board`, `boardKeys`: the session brought back, as the files and as the
    // keys tell it (SessionStore::Board); empty when none came back.
    static QStringList keep(const SessionCopies &copies, const QByteArray &board, const QByteArray &boardKeys,
                            bool settingsWritable, const QString &parent, const QString &target, bool &keptHeld);
};

#endif
