#ifndef QVN_SESSIONSTAMP_H
#define QVN_SESSIONSTAMP_H

#include <QByteArray>
#include <QString>

// What a kept copy of the session says of itself: the save counter it was
// written at, which orders the copies, and a digest of each of its two texts,
// by which a copy cut or damaged since is known. Kept beside the copy, in the
// settings key "autosave" and in the side file of an autosave folder. A copy
// an earlier release wrote has none (counter -1).
class SessionStamp
{
public:
    SessionStamp() = default;
    // A stamp of a save that held no session (the keys emptied at start).
    explicit SessionStamp(qint64 counter) : counter(counter) {}
    static SessionStamp of(qint64 counter, const QByteArray &problem, const QByteArray &graph);
    // The digest a stamp keeps of a text.
    static QByteArray digest(const QByteArray &bytes);

    qint64 counter = -1;
    // Hex SHA-256; empty when the copy holds no session.
    QByteArray problemDigest;
    QByteArray graphDigest;

    bool isSet() const { return counter >= 0; }
    bool holdsSession() const { return !problemDigest.isEmpty(); }
    // Whether these texts are the ones stamped.
    bool holds(const QByteArray &problem, const QByteArray &graph) const;

    // "counter problemDigest graphDigest", or the counter alone.
    QString text() const;
    // False, with `stamp` unset, for a text that is no stamp.
    static bool fromText(const QString &text, SessionStamp &stamp);
};

#endif
