#ifndef QVN_CAPPEDREAD_H
#define QVN_CAPPEDREAD_H

#include <QByteArray>
#include <QString>

// Reads a file no further than one byte past a cap, so a file too large for
// its reader is known as such without being loaded whole, and a small file
// never has the whole cap reserved for it.
class CappedRead
{
public:
    enum Result { Read, Missing, Unreadable, TooLarge };

    // The file's bytes into `bytes` when it is no larger than `cap`.
    static Result read(const QString &path, qint64 cap, QByteArray &bytes);
};

#endif
