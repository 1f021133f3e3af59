/*
 * Stateless helpers that strip the marks around text and word messages about unsuitable input,
 * each working on its argument alone.
 */
#include "common/textfile.h"

namespace {
constexpr int shownLength = 40;
} // namespace

QByteArray TextFile::withoutMark(const QByteArray &bytes)
{
    return bytes.startsWith(mark) ? bytes.mid(3) : bytes;
}

QString TextFile::withoutLineEnd(const QString &line)
{
    // Tested before the single characters, or "a\r\n" would keep its CR; one line end goes at
    // most.
    if (line.endsWith(QLatin1String("\r\n")))
        return line.left(line.size() - 2);
    if (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        return line.left(line.size() - 1);
    return line;
}

QString TextFile::notText(const QByteArray &bytes)
{
    // Comes before the NUL test, as UTF-16 text mostly holds NULs too and would get the vaguer
    // answer.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("it is not a plain text file: it holds UTF-16 text");
    if (bytes.contains('\0'))
        return QStringLiteral("it is not a plain text file: it holds NUL bytes (UTF-16 text or binary data)");
    return QString();
}

QString TextFile::quoted(const QString &line)
{
    // 40 characters stay whole; 41 become 40 and the dots.
    QString shown = line.size() > shownLength ? line.left(shownLength) + QStringLiteral("...") : line;
    for (QChar &c : shown)
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.unicode() < 32 || c.unicode() == 127)
            c = QChar(0xFFFD);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}
