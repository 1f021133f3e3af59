#ifndef QVN_WRITEFAILURE_H
#define QVN_WRITEFAILURE_H

#include <QString>

// Why a file could not be written, in the words a failure box uses, and the
// sentence that names the file: "Unable to write <file>: the disk is full."
// The save files keep the reason of their first failure (CountedSaveFile);
// this turns it into text.
class WriteFailure
{
public:
    // The reason a system error number gives: the disk is full, the file is
    // too large, permission denied, the folder does not exist; else the
    // system's own words. Empty for 0.
    static QString reason(int errorNumber);

    // The file a reason about `path` is about: `path` itself, or, for a link
    // to a file, that file ("<target>, to which <path> links"), whose owner
    // and permissions decided.
    static QString fileNamed(const QString &path);

    // "Unable to write <file>", <file> being fileNamed(path), then ": <why>"
    // when a reason is known, and a full stop.
    static QString sentence(const QString &path, const QString &why);

    // A box text: its first sentence, then on a new line the sentence above.
    static QString message(const QString &first, const QString &path, const QString &why);
};

#endif
