#ifndef QVN_CAPPEDREAD_H
#define QVN_CAPPEDREAD_H

#include <QByteArray>
#include <QString>

class QFile;

// Reads a file no further than one byte past a cap, so a file too large for
// its reader is known as such without being loaded whole, and a small file
// never has the whole cap reserved for it.
//
// Only a regular file is read. A FIFO, a socket or a device is refused before
// it is opened, and again once opened (it may have taken the name in
// between): reading one waits for a writer that may never come, with the
// window frozen and an end signal unheard meanwhile.
class CappedRead
{
public:
    enum Result { Read, Missing, Unreadable, TooLarge, NotAFile };

    // The file's bytes into `bytes` when it is no larger than `cap`; `why`,
    // when given, says why it was not read, in a researcher's words: "it is
    // a FIFO (named pipe), not a regular file", "it does not exist", "it
    // cannot be read: permission denied"...
    static Result read(const QString &path, qint64 cap, QByteArray &bytes, QString *why = nullptr);

    // Opens the regular file `path` for reading into `file`, which must not
    // be open; gives Read, Missing, Unreadable or NotAFile.
    static Result open(const QString &path, QFile &file, QString *why = nullptr);

    // What `path` is when it is neither a regular file nor a folder: "a FIFO
    // (named pipe)", "a socket", "a device"; empty otherwise.
    static QString kindOf(const QString &path);

private:
    static Result open(const QString &path, QFile &file, int &error);
    static QString why(Result result, const QString &path, qint64 cap, int error);
};

#endif
