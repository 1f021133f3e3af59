/*
 * Turns the bytes of an INI store into the map of keys and typed values that QSettings works from.
 * read() takes the whole device into one array, and nextLine() cuts it into logical lines, each
 * call going on from the position the last one left. A section line sets the prefix for the keys
 * after it. On a line with "=", unescapedKey() decodes the name and unescapedValue() the rest,
 * giving one string or a list, which stringToVariant() or listToVariant() turns into the stored
 * type.
 */
#include "common/settingsformat.h"

#include <QDataStream>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTextCodec>

#include <cstring>

// Reads what QSettings writes for its INI files, as QSettings reads it: the
// store of an earlier run reads the same. Only a damaged section line reads
// otherwise (it is skipped), and every file reads in time with its size.
namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Must hold each character nextLine() branches on: it runs past the others without a look, and its
// last branch takes whatever is left for ";".
bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// The next logical line from `pos`: a backslash joins lines, a quote keeps
// "=" and ";" in it, a line starting with ";" is a comment.
bool nextLine(const QByteArray &data, int &pos, int &lineStart, int &lineLen, int &equalsPos)
{
    // False comes only at the end of the data, which ends the loop in read(). With no unquoted
    // "=", equalsPos stays -1.
    const int dataLen = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = pos;
    // Blank lines go here, and so does the line end at which the call before stopped.
    while (lineStart < dataLen && isSpace(data.at(lineStart)))
        ++lineStart;
    int i = lineStart;
    while (i < dataLen) {
        char ch = data.at(i);
        while (!isSpecial(ch)) {
            if (++i == dataLen)
                goto done;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                // The line end is not part of the line: pos stays on it, and the next call skips
                // it as a space. Within quotes a line end is part of the value instead.
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < dataLen) {
                // The character after a backslash is passed unseen, so \" does not end a quoted
                // part; a two-byte line end counts as one.
                const char c1 = data.at(i++);
                if (i < dataLen) {
                    const char c2 = data.at(i);
                    if ((c1 == '\n' && c2 == '\r') || (c1 == '\r' && c2 == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < dataLen && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < dataLen && isSpace(data.at(i)))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                // Stepping back leaves pos on the ";", so the next call sees a comment: "a=1;b=2"
                // gives the line "a=1", and ";b=2" is dropped.
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

// Appends to `result`, so a caller can pass a section prefix already in it. A backslash stands for
// "/", %XX for one character and %UXXXX for a 16-bit one: "a%20b" becomes "a b". Other bytes are
// taken as Latin-1, whatever codec the values have.
void unescapedKey(const QByteArray &key, int from, int to, QString &result)
{
    int i = from;
    while (i < to) {
        ushort ch = uchar(key.at(i));
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            result += QChar(ch);
            ++i;
            continue;
        }
        int digits = 2;
        int first = i + 1;
        if (key.at(i + 1) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        if (first + digits <= to)
            ch = key.mid(first, digits).toUShort(&ok, 16);
        // Too few digits, or none, leave the "%" as plain text, and the characters after it are
        // read as usual.
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(ch);
        i = first + digits;
    }
}

// Characters before `limit` came from escapes or quotes, or stand before these, and stay even when
// they are spaces.
void chopTrailingSpaces(QString &s, int limit)
{
    int n = s.size();
    while (n > limit && (s.at(n - 1) == QLatin1Char(' ') || s.at(n - 1) == QLatin1Char('\t')))
        --n;
    s.truncate(n);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value's text: a string, or a list when it holds unquoted commas.
bool unescapedValue(const QByteArray &str, int from, int to, QString &text, QStringList &list, QTextCodec *codec)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int i = from;
    const auto skipSpaces = [&] {
        while (i < to && (str.at(i) == ' ' || str.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = text.size();
    while (i < to) {
        const char c = str.at(i);
        if (c == '\\') {
            // A lone backslash at the end of the value is dropped.
            if (++i >= to)
                break;
            const char e = str.at(i++);
            bool simple = false;
            for (const auto &code : escapes)
                if (e == code[0]) {
                    text += QLatin1Char(code[1]);
                    simple = true;
                    break;
                }
            if (simple) {
                chopLimit = text.size();
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                const bool hex = e == 'x';
                // "\x" with no hex digit after it adds nothing.
                if (hex && (i >= to || hexValue(str.at(i)) < 0)) {
                    chopLimit = text.size();
                    continue;
                }
                ushort value = hex ? 0 : ushort(e - '0');
                // Takes as many digits as follow, keeping the low 16 bits: "\101" goes 1, 8, 65
                // and gives "A", while "\x12345" gives the character 0x2345.
                while (i < to) {
                    const int d = hex ? hexValue(str.at(i)) : (str.at(i) >= '0' && str.at(i) <= '7' ? str.at(i) - '0' : -1);
                    if (d < 0)
                        break;
                    value = ushort((value << (hex ? 4 : 3)) + d);
                    ++i;
                }
                text += QChar(value);
                chopLimit = text.size();
                continue;
            }
            // A backslash before a line end joins the two lines: neither it nor the line end
            // reaches the text. An unknown escape is dropped the same way.
            if ((e == '\n' || e == '\r') && i < to) {
                const char e2 = str.at(i);
                if ((e2 == '\n' || e2 == '\r') && e2 != e)
                    ++i;
            }
            chopLimit = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            // Starting past i takes a comma within quotes as text and moves on at least one byte.
            // Runs end only at ASCII characters, which never lie inside a UTF-8 sequence, so no
            // character is cut between two calls of the codec.
            int j = i + 1;
            while (j < to && str.at(j) != '\\' && str.at(j) != '"' && str.at(j) != ',')
                ++j;
            if (codec)
                text += codec->toUnicode(str.constData() + i, j - i);
            else
                text += QString::fromLatin1(str.constData() + i, j - i);
            i = j;
        }
    }
    if (!quoted)
        chopTrailingSpaces(text, chopLimit);
    if (isList)
        list.append(text);
    return isList;
}

// `open` is the index of the "(", and the last character is dropped as the ")": "@Rect(1 2 3 4)"
// with 5 gives four parts.
QStringList splitArgs(const QString &s, int open)
{
    return s.mid(open + 1, s.size() - open - 2).split(QLatin1Char(' '));
}

// Text starting with "@" names a type; a form not known here, or with the wrong number of parts,
// such as "@Size(1)", stays a string. A doubled "@" stands for a plain one: "@@a" is "@a".
QVariant stringToVariant(const QString &s)
{
    if (s.startsWith(QLatin1Char('@'))) {
        if (s.endsWith(QLatin1Char(')'))) {
            if (s.startsWith(QLatin1String("@ByteArray(")))
                return QVariant(s.midRef(11, s.size() - 12).toLatin1());
            if (s.startsWith(QLatin1String("@String(")))
                return QVariant(s.mid(8, s.size() - 9));
            if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
                const bool dateTime = s.at(1) == QLatin1Char('D');
                // Each character is turned back into the byte it stands for. The closing ")" stays
                // at the end, where the stream does not need it.
                QByteArray a = s.midRef(dateTime ? 10 : 9).toLatin1();
                QDataStream stream(&a, QIODevice::ReadOnly);
                // The stream version must be the one the value was written with, or its bytes are
                // read wrongly; the two forms differ in it.
                stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                QVariant result;
                stream >> result;
                return result;
            }
            if (s.startsWith(QLatin1String("@Rect("))) {
                const QStringList a = splitArgs(s, 5);
                if (a.size() == 4)
                    return QVariant(QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()));
            } else if (s.startsWith(QLatin1String("@Size("))) {
                const QStringList a = splitArgs(s, 5);
                if (a.size() == 2)
                    return QVariant(QSize(a[0].toInt(), a[1].toInt()));
            } else if (s.startsWith(QLatin1String("@Point("))) {
                const QStringList a = splitArgs(s, 6);
                if (a.size() == 2)
                    return QVariant(QPoint(a[0].toInt(), a[1].toInt()));
            } else if (s == QLatin1String("@Invalid()")) {
                return QVariant();
            }
        }
        if (s.startsWith(QLatin1String("@@")))
            return QVariant(s.mid(1));
    }
    return QVariant(s);
}

// Gives a string list unless an item has a single "@" at its start; then the whole list becomes
// one of variants.
QVariant listToVariant(const QStringList &l)
{
    QStringList out = l;
    for (int i = 0; i < out.size(); ++i) {
        if (!out.at(i).startsWith(QLatin1Char('@')))
            continue;
        if (out.at(i).size() >= 2 && out.at(i).at(1) == QLatin1Char('@')) {
            out[i].remove(0, 1);
        } else {
            QVariantList variants;
            // Goes over `l`, not `out`, where a doubled "@" may already be cut: "@@Size(1 2)"
            // would lose one there and then turn into a size.
            for (const QString &s : l)
                variants.append(stringToVariant(s));
            return variants;
        }
    }
    return out;
}
} // namespace

bool SettingsFormat::read(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    int pos = 0;
    QTextCodec *codec = nullptr;
    // Only a file that starts with the UTF-8 mark has its values decoded as UTF-8; without it they
    // are read as Latin-1.
    if (data.startsWith("\xef\xbb\xbf")) {
        codec = QTextCodec::codecForName("UTF-8");
        pos = 3;
    }
    QString section;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (nextLine(data, pos, lineStart, lineLen, equalsPos)) {
        if (data.at(lineStart) == '[') {
            // The bracket is looked for on this line only: a search past it
            // made a file of lone "[" lines cost the square of its size.
            const char *open = data.constData() + lineStart;
            const auto *close = static_cast<const char *>(std::memchr(open, ']', size_t(lineLen)));
            // A name without its bracket is a damaged line: skipped, so the
            // keys after it stay where they were (QSettings moves them to a
            // section of that name).
            if (!close)
                continue;
            const QByteArray name = QByteArray(open + 1, int(close - open) - 1).trimmed();
            section.clear();
            // Keys of [General] get no prefix, like those before any section. A section really
            // called so is written [%General], and its keys begin with "General/".
            if (name.compare("general", Qt::CaseInsensitive) != 0) {
                if (name.compare("%general", Qt::CaseInsensitive) == 0)
                    section = QString::fromLatin1(name.constData() + 1);
                else
                    unescapedKey(name, 0, name.size(), section);
                section += QLatin1Char('/');
            }
            continue;
        }
        // A line without "=" is skipped, as QSettings skips it.
        if (equalsPos == -1)
            continue;
        int keyEnd = equalsPos;
        while (keyEnd > lineStart && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        QString key = section;
        unescapedKey(data, lineStart, keyEnd, key);
        QString text;
        QStringList list;
        // The end is that of the logical line, so a value may run over several lines of the file.
        const bool isList = unescapedValue(data, equalsPos + 1, lineStart + lineLen, text, list, codec);
        // A key met again replaces the value read before: the last one in the file counts.
        map.insert(key, isList ? listToVariant(list) : stringToVariant(text));
    }
    // QSettings drops every key of a file whose reader fails: what could be
    // read is kept, as with its own INI files.
    return true;
}
