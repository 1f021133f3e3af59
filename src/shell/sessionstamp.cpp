/*
 * Builds the stamp that orders and checks a kept copy, writes it as one line and reads it back
 * strictly; holds() digests the texts again to compare.
 */
#include "shell/sessionstamp.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {
// 32 bytes of SHA-256 make 64 hex digits, lowercase as toHex() writes them, since holds() compares
// them byte for byte.
bool isDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}
} // namespace

QByteArray SessionStamp::digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

SessionStamp SessionStamp::of(qint64 counter, const QByteArray &problem, const QByteArray &graph)
{
    SessionStamp stamp(counter);
    stamp.problemDigest = digest(problem);
    stamp.graphDigest = digest(graph);
    return stamp;
}

bool SessionStamp::holds(const QByteArray &problem, const QByteArray &graph) const
{
    // A stamp with the counter alone matches nothing, not even two empty texts.
    return holdsSession() && digest(problem) == problemDigest && digest(graph) == graphDigest;
}

QString SessionStamp::text() const
{
    QString out = QString::number(counter);
    if (holdsSession())
        out += QLatin1Char(' ') + QLatin1String(problemDigest) + QLatin1Char(' ') + QLatin1String(graphDigest);
    return out;
}

bool SessionStamp::fromText(const QString &text, SessionStamp &stamp)
{
    // Reset first, so each refusal below leaves counter -1.
    stamp = SessionStamp();
    const QStringList parts = text.split(QLatin1Char(' '));
    bool ok = false;
    // An empty text still splits into one empty part: first() is valid and the number fails.
    const qint64 counter = parts.first().toLongLong(&ok);
    if (!ok || counter < 0 || (parts.size() != 1 && parts.size() != 3))
        return false;
    if (parts.size() == 3 && !(isDigest(parts[1]) && isDigest(parts[2])))
        return false;
    stamp.counter = counter;
    if (parts.size() == 3) {
        stamp.problemDigest = parts[1].toLatin1();
        stamp.graphDigest = parts[2].toLatin1();
    }
    return true;
}
