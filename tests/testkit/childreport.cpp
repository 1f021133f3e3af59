/*
 * Writes and reads back name=value lines, where a repeated name keeps its last value.
 */
#include "childreport.h"

#include <QList>

QByteArray ChildReport::field(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + value.toUtf8().toBase64() + '\n';
}

QMap<QByteArray, QString> ChildReport::fields(const QByteArray &out)
{
    QMap<QByteArray, QString> read;
    for (const QByteArray &line : out.split('\n')) {
        // Base 64 padding may add further '=', so the first one ends the name.
        const int equals = line.indexOf('=');
        if (equals > 0)
            read.insert(line.left(equals), QString::fromUtf8(QByteArray::fromBase64(line.mid(equals + 1))));
    }
    return read;
}
