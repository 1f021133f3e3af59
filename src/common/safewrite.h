#ifndef QVN_SAFEWRITE_H
#define QVN_SAFEWRITE_H

#include <QByteArray>
#include <QString>

class CountedSaveFile;

// Replaces a file only with a whole new copy. A save file's commit() alone is
// not enough: a large write cut short leaves no error on the file. Here the writes are counted
// (CountedSaveFile) and flushed first, and a short or failed write or flush
// drops the new copy: the old file keeps every byte and no temporary file
// stays behind.
class SafeWrite
{
public:
    // Writes `bytes` as the whole new content of `path`; false when any part
    // of it could not be written, and then `why` (when given) says why, in
    // WriteFailure's words.
    static bool write(const QString &path, const QByteArray &bytes, QString *why = nullptr);
    // The same, the new file taking the mode, owner and group of the regular
    // file `model` when there is one (a copy that is to take its place).
    static bool writeLike(const QString &path, const QByteArray &bytes, const QString &model, QString *why = nullptr);

    // Ends a save file whose writes are done (their results need not be
    // checked, the file counted them): flush, then commit; false, with the
    // new copy dropped, when any write was short or failed or the caller
    // says its copy is not `whole`. The file's failure() then says why, unless
    // the caller's copy was not whole for reasons of its own.
    static bool commit(CountedSaveFile &file, bool whole = true);

    // Copies the regular file `from`, byte for byte and with its permissions,
    // to `to`, which must not exist yet; false when it could not.
    static bool copy(const QString &from, const QString &to);
};

#endif
