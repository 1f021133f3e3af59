#ifndef QVN_SESSIONFOLDER_H
#define QVN_SESSIONFOLDER_H

#include "common/cappedread.h"
#include "shell/sessionstamp.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The autosave files of one folder as a start finds them: ".qvnpb", ".qvngr"
// and the side file ".qvnsave", which dates them and keeps the preferences in
// force when it was written. The side file is written before the two files
// and names the stamp of the copy they held and of the one they are about to
// hold. The new files are written whole beside the old ones (".pending"),
// then each takes its file's place: a run cut short anywhere leaves either
// the old pair or, with a pending file, the new one. The files are a whole
// copy when both match one of its stamps (a pending file standing for its
// twin): the newest such pair is the folder's copy. Files without a side
// file are an earlier release's.
class SessionFolder
{
public:
    enum SideState { NoSide, SideRead, SideUnreadable, SideDamaged };

    explicit SessionFolder(const QString &dir);

    static QString sidePath(const QString &dir);
    // The files a save or a keep writes into a folder: both autosave files,
    // the side file and the pending copies.
    static QStringList files(const QString &dir);
    // Why a file read so could not serve: "missing", "cannot be read", "not a
    // regular file" or "damaged".
    static QString reason(CappedRead::Result read);
    // The side file of dir; false when it could not be written whole.
    static bool writeSide(const QString &dir, qint64 counter, bool reload, const QString &wd,
                          const QList<SessionStamp> &stamps, QString *why = nullptr);
    static QByteArray sideText(qint64 counter, bool reload, const QString &wd, const QList<SessionStamp> &stamps);
    // The name a new copy of an autosave file takes until both are whole.
    static QString pendingPath(const QString &file);
    // Writes both autosave files of dir, whole or not at all (see above),
    // each with the mode, owner and group of the file it replaces; gives the
    // file that could not be written and `why`, or an empty text.
    static QString writePair(const QString &dir, const QByteArray &problem, const QByteArray &graph, QString *why);
    // A new folder inside parent, named for now, for session files kept
    // aside before anything replaces them; a name no file takes yet.
    static QString keptName(const QString &parent);
    // The name filter of the folders keptName() gives.
    static QString keptPattern();
    // Whether dir is named as keptName() names a folder.
    static bool isKeptName(const QString &dir);
    // Makes the folder `kept` and writes into it each of the three files
    // given (an empty one is left out); gives why it could not, or an empty
    // text. A keep that fails leaves no folder and nothing of the copy.
    static QString keepAside(const QString &kept, const QByteArray &problem, const QByteArray &graph,
                             const QByteArray &side);
    // Copies the three files of `from` that exist, as they are, into the new
    // folder `kept`; one this user cannot read is moved there. A copy that
    // fails leaves no folder, and a file moved goes back.
    static QString copyAside(const QString &from, const QString &kept);
    // Adds the file `name` with these bytes to a folder keepAside() or
    // copyAside() just made; on failure the whole folder goes, as above, but
    // for files moved into it (`movedFrom`: the folder they came from).
    static QString addToKept(const QString &kept, const QString &name, const QByteArray &bytes,
                             const QString &movedFrom = QString());
    // Undoes a keep: the files named go (those moved there go back to
    // `movedFrom`), then the folder when nothing else is in it.
    static void dropKept(const QString &kept, const QString &movedFrom = QString());

    // The graph string of a graph autosave file's bytes; empty when they do not read.
    static QString graphString(const QByteArray &file);
    // What tells the session the settings keys hold from another: digests
    // of the problem text and the graph string (the keys keep no layout).
    static QByteArray sessionPrint(const QByteArray &problem, const QString &graph);
    // What tells the session two autosave copies hold apart, its layout
    // included (vertex names and positions): digests of the problem file and
    // of the graph file but for its change counter.
    static QByteArray filesPrint(const QByteArray &problem, const QByteArray &graphFile);
    // That of the session the folder's files hold; empty without files.
    QByteArray sessionPrint() const;
    // Whether a copy is kept already, the one test every keep makes: a
    // folder kept aside in parent, but those `besides`, that no run
    // autosaves into, that holds each file the copy has (empty bytes for one
    // it lacks) byte for byte; empty when none does. A copy from the
    // settings keys gives its graph string as `graphText`, with no graph
    // file: a graph file of that graph holds it.
    static QString keptAlready(const QString &parent, const QByteArray &problem, const QByteArray &graph,
                               const QStringList &besides = QStringList(), const QString &graphText = QString());

    // Whether the folder holds a problem or a graph autosave file.
    bool holdsFiles() const { return problemRead != CappedRead::Missing || graphRead != CappedRead::Missing; }

    // The reason, by path, of each file of a dated folder that is damaged or
    // cannot be read, or belongs to an earlier save than its twin.
    QMap<QString, QString> faultsByFile() const;
    // The same as "path: reason" lines.
    QStringList faults() const;
    // The highest save counter the side file names; -1 without one.
    qint64 newestCounter() const;

    QString dir;
    QByteArray problem;
    QByteArray sideBytes;
    QByteArray graph;
    CappedRead::Result problemRead = CappedRead::Missing;
    CappedRead::Result graphRead = CappedRead::Missing;
    SideState sideState = NoSide;
    // The layout version the side file names; above 1 for a later build's,
    // read for the fields this build knows.
    int sideVersion = 0;
    CappedRead::Result sideRead = CappedRead::Missing;
    // What the side file says, when it was read: the save that wrote it, the
    // preferences then in force and the stamps of the files.
    qint64 counter = -1;
    bool reload = false;
    QString wd;
    QList<SessionStamp> stamps;
    // The stamp both files match; unset when there is none.
    SessionStamp copy;

private:
    // Takes what the side file's text says; false when it is damaged.
    bool readSide(const QByteArray &side);
    // Takes the newest whole copy the side file dates, of the files in
    // place and the pending ones (see above).
    void takeNewestPair();

    QByteArray problemDigest;
    QByteArray graphDigest;
};

#endif
