/*
 * Reads from a PDF what a page draws. PdfObjects finds objects and inflates their streams,
 * fontsOf() builds tables from glyph codes to characters and widths, and PdfPage::readAt() steps
 * through the page's content stream, adding a mark for each painted path and each shown glyph
 * string in drawing order. The text and box queries work on those marks and the media box alone,
 * so a page has to be read first. The searches rely on the exact spacing and line ends of the
 * writer's output, not on PDF syntax at large.
 */
#include "pdfpage.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStack>
#include <QTransform>

#include <cctype>
#include <cstring>

// Where each object of the file begins, from its cross-reference table (or,
// should it have none, from a search), so that a file of thousands of pages
// is read in one pass.
class PdfObjects
{
public:
    // Takes the last "startxref", and from "startxref\n1234\n%%EOF" the number 1234 as the table's
    // offset. When no table begins there, `offsets` stays empty and find() searches the bytes
    // instead.
    explicit PdfObjects(const QByteArray &pdf) : pdf(pdf)
    {
        const int mark = pdf.lastIndexOf("startxref");
        if (mark < 0)
            return;
        int at = pdf.mid(mark + 9, 24).trimmed().split('\n').value(0).trimmed().toInt();
        if (!pdf.mid(at, 4).startsWith("xref"))
            return;
        at = pdf.indexOf('\n', at) + 1;
        // Sections of "first count" followed by 20-byte entries.
        while (at > 0 && at < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf.at(at)))) {
            const int lineEnd = pdf.indexOf('\n', at);
            const QList<QByteArray> head = pdf.mid(at, lineEnd - at).trimmed().split(' ');
            if (head.size() != 2)
                break;
            // A head "0 3" announces entries for the objects 0, 1 and 2. The line after the last
            // section starts with a letter, which ends the loop.
            const int first = head.at(0).toInt();
            const int count = head.at(1).toInt();
            at = lineEnd + 1;
            // An entry is ten digits of offset, a blank, five digits of generation, a blank and,
            // at byte 17, its letter: 'n' marks an object in use, and others are left out.
            for (int k = 0; k < count; ++k, at += 20)
                if (pdf.at(at + 17) == 'n')
                    offsets.insert(first + k, pdf.mid(at, 10).toInt());
        }
    }

    // The offset of "N 0 obj", or -1.
    int find(int number) const
    {
        const int at = offsets.value(number, -1);
        if (at >= 0)
            return at;
        // The line end in front keeps a search for object 12 from stopping at "112 0 obj"; the 1
        // added below steps over it.
        const int found = pdf.indexOf('\n' + QByteArray::number(number) + " 0 obj");
        return found < 0 ? -1 : found + 1;
    }

    // The bytes of object `number`'s stream, inflated when it says FlateDecode.
    QByteArray stream(int number) const
    {
        const int at = find(number);
        if (at < 0)
            return {};
        const int start = pdf.indexOf("stream\n", at);
        const int end = pdf.indexOf("endstream", start);
        // The last test turns down an object without a stream of its own, for which the search has
        // run on into a later object.
        if (start < 0 || end < 0 || start > pdf.indexOf("endobj", at))
            return {};
        const QByteArray data = pdf.mid(start + 7, end - start - 7);
        if (!pdf.mid(at, start - at).contains("/FlateDecode"))
            return data;
        // qUncompress wants the expected size first; zero lets it grow its buffer.
        return qUncompress(QByteArray(4, '\0') + data);
    }

    // The text of the object's dictionary (up to its stream or its end).
    QByteArray object(int number) const
    {
        const int at = find(number);
        if (at < 0)
            return {};
        // Cutting at the stream keeps its binary data out of the searches made on the dictionary
        // text.
        int end = pdf.indexOf("endobj", at);
        const int stream = pdf.indexOf("stream\n", at);
        if (stream >= 0 && stream < end)
            end = stream;
        return pdf.mid(at, end - at);
    }

    // A reference, not a copy: the bytes must outlive this object.
    const QByteArray &pdf;

private:
    // Object number to byte offset in the file.
    QHash<int, int> offsets;
};

namespace {
// UTF-16 code units written as hexadecimal digits, four to a unit.
QString unitsOf(const QByteArray &hex)
{
    // "00410042" becomes "AB". A character beyond 16 bits comes as two units, which form its
    // surrogate pair in the string; digits left over at the end are dropped.
    QString out;
    for (int k = 0; k + 4 <= hex.size(); k += 4)
        out += QChar(ushort(hex.mid(k, 4).toUInt(nullptr, 16)));
    return out;
}

// Glyph code to characters, from a ToUnicode CMap's bfchar and bfrange entries.
QHash<uint, QString> unicodeMap(const QByteArray &cmap)
{
    QHash<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    // The back reference makes a section end with its own kind, and the dot has to match line ends
    // because a section runs over several lines.
    const QRegularExpression section(QStringLiteral("beginbf(char|range)(.*?)endbf\\1"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto s = section.globalMatch(text); s.hasNext();) {
        const QRegularExpressionMatch m = s.next();
        const bool range = m.captured(1) == QLatin1String("range");
        // Strings are kept as bare digits and brackets as themselves, so that a "[" token can only
        // be the start of an array.
        QStringList tokens;
        for (auto h = hex.globalMatch(m.captured(2)); h.hasNext();) {
            const QRegularExpressionMatch t = h.next();
            tokens << (t.captured(0).startsWith(QLatin1Char('<')) ? t.captured(1) : t.captured(0));
        }
        int k = 0;
        while (k < tokens.size()) {
            const uint from = tokens.at(k).toUInt(nullptr, 16);
            // A bfchar entry is a pair: "<0003> <0041>" maps code 3 to "A".
            if (!range) {
                map.insert(from, unitsOf(tokens.value(k + 1).toLatin1()));
                k += 2;
                continue;
            }
            const uint to = tokens.value(k + 1).toUInt(nullptr, 16);
            k += 2;
            if (tokens.value(k) == QLatin1String("[")) {
                // In "<0001> <0003> [<0041> <0042> <0043>]" each code takes a string of its own: 1
                // is "A", 2 is "B" and 3 is "C". The loop then stands on the last string, and the
                // two increments after it step to the "]" and past it.
                for (uint c = from; c <= to && ++k < tokens.size() && tokens.at(k) != QLatin1String("]"); ++c)
                    map.insert(c, unitsOf(tokens.at(k).toLatin1()));
                ++k;
            } else {
                const QString first = unitsOf(tokens.value(k).toLatin1());
                // With a single string the last unit counts up along the range: "<0010> <0012>
                // <0041>" maps 16, 17 and 18 to "A", "B" and "C". Units before the last stay the
                // same, and an empty string maps nothing.
                for (uint c = from; c <= to && !first.isEmpty(); ++c) {
                    QString t = first;
                    t[t.size() - 1] = QChar(ushort(first.at(first.size() - 1).unicode() + (c - from)));
                    map.insert(c, t);
                }
            }
            ++k;
        }
    }
    return map;
}

// Glyph code to width in thousandths of the font size, from a CID font's
// /W array (entries "first [w w ...]" and "first last w").
QHash<uint, double> widthsOf(const QByteArray &font)
{
    QHash<uint, double> widths;
    const int at = font.indexOf("/W [");
    if (at < 0)
        return widths;
    QVector<QByteArray> tokens;
    int depth = 0;
    // Starts on the array's own "[", three bytes after the slash, so depth returns to 0 at the
    // matching "]" and the rest of the dictionary is not read.
    for (int i = at + 3; i < font.size(); ++i) {
        const char c = font.at(i);
        if (c == '[' || c == ']') {
            depth += c == '[' ? 1 : -1;
            tokens << QByteArray(1, c);
            if (depth == 0)
                break;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            int j = i;
            while (j < font.size() && !std::isspace(static_cast<unsigned char>(font.at(j))) && font.at(j) != '['
                   && font.at(j) != ']')
                ++j;
            tokens << font.mid(i, j - i);
            // One short of j, because the loop's own step follows; a bracket directly after a
            // number would otherwise be skipped.
            i = j - 1;
        }
    }
    // Begins after the outer bracket. "[0 [600 500] 5 7 250]" gives code 0 the width 600, code 1
    // the width 500, and codes 5 to 7 the width 250 each.
    for (int k = 1; k + 1 < tokens.size();) {
        const uint first = tokens.at(k).toUInt();
        if (tokens.at(k + 1) == "[") {
            uint c = first;
            for (k += 2; k < tokens.size() && tokens.at(k) != "]"; ++k)
                widths.insert(c++, tokens.at(k).toDouble());
            ++k;
        } else if (k + 2 < tokens.size()) {
            for (uint c = first; c <= tokens.at(k + 1).toUInt(); ++c)
                widths.insert(c, tokens.at(k + 2).toDouble());
            k += 3;
        } else {
            break;
        }
    }
    return widths;
}
} // namespace

// A font of a page: its glyph codes' characters and widths.
struct PdfFont {
    QHash<uint, QString> text;
    QHash<uint, double> widths;
    // The width of a glyph the widths leave out: the font's /DW, which a
    // font of one width (a monospace one) gives alone.
    double otherWidths = 1000;
};

// The fonts read so far, by the number of their object.
struct PdfFonts {
    QHash<int, PdfFont> read;
};

namespace {
// Per font resource name of the page, its glyph codes' characters and widths.
QHash<QByteArray, PdfFont> fontsOf(const PdfObjects &objects, const QString &page, PdfFonts &cache)
{
    QHash<QByteArray, PdfFont> fonts;
    QString resources = page;
    // The resources are either an object of their own, looked up here, or written within the
    // page's dictionary, which is then searched itself.
    const QRegularExpressionMatch ref = QRegularExpression(QStringLiteral("/Resources (\\d+) 0 R")).match(page);
    if (ref.hasMatch())
        resources = QString::fromLatin1(objects.object(ref.captured(1).toInt()));
    const QRegularExpressionMatch dict = QRegularExpression(QStringLiteral("/Font\\s*<<([^>]*)>>")).match(resources);
    const QRegularExpression entry(QStringLiteral("/(\\S+)\\s+(\\d+) 0 R"));
    for (auto e = entry.globalMatch(dict.captured(1)); e.hasNext();) {
        const QRegularExpressionMatch m = e.next();
        const int number = m.captured(2).toInt();
        // Pages of a file tend to share fonts, so each font object's tables are built once and
        // then taken from the cache.
        if (!cache.read.contains(number)) {
            const QString font = QString::fromLatin1(objects.object(number));
            const QRegularExpressionMatch touc = QRegularExpression(QStringLiteral("/ToUnicode (\\d+) 0 R")).match(font);
            // A font without a ToUnicode map is left out of the result. Glyphs shown in it still
            // make marks, but with no text and the default width.
            if (!touc.hasMatch())
                continue;
            PdfFont read;
            read.text = unicodeMap(objects.stream(touc.captured(1).toInt()));
            const QRegularExpressionMatch cid =
                QRegularExpression(QStringLiteral("/DescendantFonts \\[(\\d+) 0 R")).match(font);
            if (cid.hasMatch()) {
                const QByteArray descendant = objects.object(cid.captured(1).toInt());
                read.widths = widthsOf(descendant);
                const QRegularExpressionMatch dw =
                    QRegularExpression(QStringLiteral("/DW (\\d+(\\.\\d+)?)")).match(QString::fromLatin1(descendant));
                if (dw.hasMatch())
                    read.otherWidths = dw.captured(1).toDouble();
            }
            cache.read.insert(number, read);
        }
        fonts.insert(m.captured(1).toLatin1(), cache.read.value(number));
    }
    return fonts;
}

// Fewer than six numbers give the identity, so an incomplete operand list leaves the transform it
// is multiplied with unchanged.
QTransform matrix(const QVector<double> &n)
{
    return n.size() < 6 ? QTransform() : QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
}
} // namespace

// `page` counts from 0. The line end in the search text keeps the page tree's "/Type /Pages" from
// counting as a page; false when the file has too few pages.
bool PdfPage::read(const QByteArray &pdf, int page)
{
    marks.clear();
    int at = -1;
    for (int k = 0; k <= page; ++k)
        if ((at = pdf.indexOf("/Type /Page\n", at + 1)) < 0)
            return false;
    const PdfObjects objects(pdf);
    PdfFonts cache;
    return readAt(objects, at, cache);
}

// A page that fails to read still has its place in the result, so an index is always the page's
// number from 0. A file in which no page is found gives an empty list and sets *ok to true.
QVector<PdfPage> PdfPage::readAll(const QByteArray &pdf, bool *ok)
{
    QVector<PdfPage> pages;
    const PdfObjects objects(pdf);
    PdfFonts cache;
    bool all = true;
    for (int at = pdf.indexOf("/Type /Page\n"); at >= 0; at = pdf.indexOf("/Type /Page\n", at + 1)) {
        pages.append(PdfPage());
        // readAt() stands before the && so that it runs even after an earlier page has failed.
        all = pages.last().readAt(objects, at, cache) && all;
    }
    if (ok)
        *ok = all;
    return pages;
}

bool PdfPage::readAt(const PdfObjects &objects, int at, PdfFonts &cache)
{
    marks.clear();
    const QByteArray &pdf = objects.pdf;
    // The dictionary is searched from its /Type entry on, so the entries needed here have to come
    // after that one.
    const int end = pdf.indexOf("endobj", at);
    const QString object = QString::fromLatin1(pdf.mid(at, end - at));
    const QRegularExpressionMatch contents = QRegularExpression(QStringLiteral("/Contents (\\d+) 0 R")).match(object);
    const QRegularExpressionMatch media = QRegularExpression(QStringLiteral("/MediaBox \\[([-\\d. ]+)\\]")).match(object);
    if (!contents.hasMatch())
        return false;
    if (media.hasMatch()) {
        const QStringList v = media.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (v.size() == 4)
            mediaBox = QRectF(QPointF(v[0].toDouble(), v[1].toDouble()), QPointF(v[2].toDouble(), v[3].toDouble()));
    }
    const QByteArray content = objects.stream(contents.captured(1).toInt());
    if (content.isEmpty())
        return false;
    const QHash<QByteArray, PdfFont> fonts = fontsOf(objects, object, cache);
    PdfFont font;
    QByteArray name, string;

    QTransform ctm, textMatrix, lineMatrix;
    QStack<QTransform> saved;
    // Operands gathered since the last operator. The list is cleared after every operator, known
    // or not, so that no operand reaches the next one.
    QVector<double> numbers;
    QPolygonF path;
    bool curved = false;
    double fontSize = 0;
    // Maps operands k and k + 1 to the page at once, so a path's points are fixed under the
    // transform in force when they are given, and a later "cm" does not move them.
    const auto point = [&](int k) { return ctm.map(QPointF(numbers.value(k), numbers.value(k + 1))); };
    int i = 0;
    const int n = content.size();
    while (i < n) {
        const char c = content.at(i);
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '%') {
            while (i < n && content.at(i) != '\n')
                ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '+') {
            int j = i + 1;
            while (j < n && (std::isdigit(static_cast<unsigned char>(content.at(j))) || content.at(j) == '.'))
                ++j;
            numbers.append(content.mid(i, j - i).toDouble());
            i = j;
        } else if (c == '/' || c == '<' || c == '(' || c == '[' || c == ']') {
            // Names and strings are kept for the operator that follows; a
            // glyph string is one glyph in the writer's output.
            const char close = c == '<' ? '>' : c == '(' ? ')' : 0;
            int j = i + 1;
            if (close) {
                // A backslash takes the next character with it, so an escaped ")" does not end the
                // string.
                while (j < n && content.at(j) != close)
                    j += content.at(j) == '\\' ? 2 : 1;
                ++j;
            } else if (c == '/') {
                while (j < n && !std::isspace(static_cast<unsigned char>(content.at(j))) && !std::strchr("/<([]", content.at(j)))
                    ++j;
                name = content.mid(i + 1, j - i - 1);
            }
            // Only hexadecimal strings are kept, without their angle brackets, and a later one
            // replaces an earlier one. Square brackets are stepped over singly, so strings inside
            // an array are met one by one.
            if (c == '<')
                string = content.mid(i + 1, j - i - 2);
            i = j;
        } else {
            int j = i;
            while (j < n && (std::isalpha(static_cast<unsigned char>(content.at(j))) || content.at(j) == '*'))
                ++j;
            // Makes sure the scan moves on at a character that starts no token known here; i would
            // stay in place forever otherwise.
            if (j == i)
                j = i + 1;
            const QByteArray op = content.mid(i, j - i);
            i = j;
            if (op == "q") {
                saved.push(ctm);
            } else if (op == "Q") {
                if (!saved.isEmpty())
                    ctm = saved.pop();
            } else if (op == "cm") {
                // QTransform applies the left factor first, so the new matrix acts inside the old
                // one. After a scaling by 2, a shift by 10 moves the origin to 20 on the page.
                ctm = matrix(numbers.mid(numbers.size() - 6)) * ctm;
            } else if (op == "m" || op == "l") {
                path << point(0);
            } else if (op == "c") {
                // The control points go in as well: the curve lies within their hull, so the box
                // surely holds it, though it may be larger than the curve.
                path << point(0) << point(2) << point(4);
                curved = true;
            } else if (op == "re" && numbers.size() >= 4) {
                // Two opposite corners are enough for the bounding box as long as the transform
                // does not slant the rectangle or turn it by other than quarter turns.
                const QRectF r(numbers[0], numbers[1], numbers[2], numbers[3]);
                path << ctm.map(r.topLeft()) << ctm.map(r.bottomRight());
            } else if (op == "n") {
                // Ends a path without painting it, as after setting a clip, so it leaves no mark.
                path.clear();
                curved = false;
            } else if (op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*"
                       || op == "b" || op == "b*") {
                // A path filled and stroked by one operator is one mark, and only the box around
                // its points is kept.
                Mark m;
                m.curved = curved;
                m.box = path.boundingRect();
                marks.append(m);
                path.clear();
                curved = false;
            } else if (op == "BT") {
                textMatrix = lineMatrix = QTransform();
            } else if (op == "Tf") {
                fontSize = numbers.value(numbers.size() - 1);
                font = fonts.value(name);
            } else if (op == "Tm") {
                // Replaces both matrices rather than multiplying them, unlike "cm".
                textMatrix = lineMatrix = matrix(numbers.mid(numbers.size() - 6));
            } else if (op == "Td" || op == "TD") {
                // The shift counts from the start of the line, not from the last glyph. Showing a
                // glyph does not advance textMatrix either, so each glyph needs its own
                // positioning before it.
                lineMatrix = QTransform::fromTranslate(numbers.value(0), numbers.value(1)) * lineMatrix;
                textMatrix = lineMatrix;
            } else if (op == "Tj" || op == "TJ") {
                const QTransform toPage = textMatrix * ctm;
                Mark m;
                m.glyph = true;
                m.origin = toPage.map(QPointF(0, 0));
                // The size on the page is the font size times the length of a unit upright: 12
                // under a scale of 0.5 is 6. Widths use the unit across instead, so a glyph 600
                // wide then advances by 6 * 600 / 1000 = 3.6.
                m.size = fontSize * QLineF(toPage.map(QPointF(0, 0)), toPage.map(QPointF(0, 1))).length();
                const double across = fontSize * QLineF(toPage.map(QPointF(0, 0)), toPage.map(QPointF(1, 0))).length();
                // Four digits make one code, so "00240025" is the codes 0x24 and 0x25. A code the
                // font does not map adds no text but still advances.
                for (int k = 0; k + 4 <= string.size(); k += 4) {
                    const uint code = string.mid(k, 4).toUInt(nullptr, 16);
                    m.text += font.text.value(code);
                    m.advance += across * font.widths.value(code, font.otherWidths) / 1000;
                }
                marks.append(m);
            }
            numbers.clear();
        }
    }
    return true;
}

namespace {
// Where a font has no bold face of its own, the writer makes one by painting
// each glyph twice, the second a small fraction of its size to the side: one
// glyph to a reader, read once here.
bool paintedAgain(const QVector<PdfPage::Mark> &marks, int k)
{
    const PdfPage::Mark &m = marks[k];
    // Looks back only as far as the last path painted. In size 10, an equal glyph on the same
    // baseline less than 1 point away counts as the first painting, which is the one kept.
    for (int j = k - 1; j >= 0 && marks[j].glyph; --j)
        if (marks[j].text == m.text && marks[j].size == m.size && marks[j].origin.y() == m.origin.y()
            && qAbs(marks[j].origin.x() - m.origin.x()) < 0.1 * m.size)
            return true;
    return false;
}

// How far a glyph may begin from where the one drawn before it ends and
// still go on its word, in its size: kerning moves one by less than a
// tenth, a blank is a third.
constexpr double WORD_GAP = 0.15;
} // namespace

// Goes in drawing order and includes glyphs off the page, which words() and lines() leave out.
// Marks of paths have no text and add nothing.
QString PdfPage::text() const
{
    QString out;
    for (int k = 0; k < marks.size(); ++k)
        if (!paintedAgain(marks, k))
            out += marks[k].text;
    return out;
}

QStringList PdfPage::words() const
{
    QStringList out;
    const Mark *last = nullptr;
    for (int k = 0; k < marks.size(); ++k) {
        const Mark &m = marks[k];
        if (!m.glyph || paintedAgain(marks, k))
            continue;
        // A blank or a glyph off the page ends the word, and the null pointer makes the next glyph
        // start a new one.
        if (m.text.trimmed().isEmpty() || (!mediaBox.isEmpty() && !mediaBox.contains(m.origin))) {
            last = nullptr;
            continue;
        }
        // In size 10, after a glyph at 100 that advances by 5, the next one has to begin between
        // 103.5 and 106.5 on the same baseline to go on the word.
        const bool goesOn = last && qAbs(m.origin.y() - last->origin.y()) < 0.01
                            && qAbs(m.origin.x() - last->origin.x() - last->advance) <= WORD_GAP * m.size;
        if (goesOn)
            out.last() += m.text;
        else
            out << m.text;
        last = &m;
    }
    return out;
}

QStringList PdfPage::lines() const
{
    // Baselines to 0.01 point, top first; glyphs left to right on each.
    // Glyphs off the page are drawn (Qt's text print draws the line above
    // each page) but not seen.
    QMap<qint64, QMap<double, QString> > byBaseline;
    // The map sorts upwards while y grows towards the top of the page, so the key is negated: a
    // baseline at 700.12 gets -70012 and comes before one at 650.
    for (const Mark &m : marks)
        if (m.glyph && (mediaBox.isEmpty() || mediaBox.contains(m.origin)))
            byBaseline[-qRound64(m.origin.y() * 100)][m.origin.x()] += m.text;
    QStringList out;
    for (const QMap<double, QString> &line : qAsConst(byBaseline)) {
        QString text;
        for (const QString &t : line)
            text += t;
        out << text;
    }
    return out;
}

// Takes the path painted last before a glyph as its box and describes the first glyph that leaves
// that box or the page; empty when all fit. A glyph drawn before any path is reported, since an
// empty rectangle contains nothing.
QString PdfPage::glyphOutsideItsBox() const
{
    QRectF drawn;
    for (const Mark &m : marks) {
        if (!m.glyph) {
            drawn = m.box;
            continue;
        }
        // An estimate from the size alone: a glyph of size 10 at (100, 200) is taken to cover x
        // from 100 to 105 and y from 198 to 207, with the part below 200 for descenders.
        const QRectF glyph(m.origin.x(), m.origin.y() - 0.2 * m.size, 0.5 * m.size, 0.9 * m.size);
        if (!drawn.contains(glyph) || !mediaBox.contains(glyph))
            return QStringLiteral("%1 at %2, %3 of size %4; its box %5, %6 to %7, %8; the page %9 by %10")
                .arg(m.text)
                .arg(m.origin.x())
                .arg(m.origin.y())
                .arg(m.size)
                .arg(drawn.left())
                .arg(drawn.top())
                .arg(drawn.right())
                .arg(drawn.bottom())
                .arg(mediaBox.width())
                .arg(mediaBox.height());
    }
    return QString();
}
