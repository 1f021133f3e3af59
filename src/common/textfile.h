#ifndef QVN_TEXTFILE_H
#define QVN_TEXTFILE_H

#include <QByteArray>
#include <QString>

// What other systems and editors leave in the text files the program reads:
// a UTF-8 byte order mark before the first line, CR LF line ends. Readers
// take both as if they were absent. And the words that say why a file is
// not the text a reader wanted, naming what it holds.
class TextFile
{
public:
    // The UTF-8 byte order mark.
    static constexpr char mark[] = "\xEF\xBB\xBF";
    // The bytes without a UTF-8 byte order mark in front.
    static QByteArray withoutMark(const QByteArray &bytes);
    // The line without its line end: LF, CR LF or CR.
    static QString withoutLineEnd(const QString &line);
    // Why the bytes are no plain text ("it is not a text file: ..."), for a
    // file a reader could not take; empty when they may well be text.
    static QString notText(const QByteArray &bytes);
    // The start of a line as a box shows it: quoted, cut after a few dozen
    // characters, a tab as a blank and other control characters as marks.
    static QString quoted(const QString &line);
};

#endif
