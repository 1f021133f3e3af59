// Graph lists read line by line as the loader reads them: every line is either
// kept or counted as skipped, and what is kept writes back (as graph strings
// and as graph6) to lists that read to the same graphs; read back, the list of
// graph strings also shows that each kept string reads to itself. The lines
// are read in this thread with the loader's own line reader: the thread
// around it adds nothing to the contract and would cost far more than the
// reading.
#include "fuzzkit.h"

#include "analysis/dataloader.h"
#include "analysis/graphlist.h"

#include <QBuffer>

using namespace FuzzKit;

namespace {

// A line named too large a graph is one in the list's form: graph6
// characters only, or a decimal order and a blank.
bool inListForm(const QString &line, bool g6)
{
    const QString s = g6 && line.startsWith(QLatin1String(">>graph6<<")) ? line.mid(10) : line;
    if (g6) {
        for (const QChar c : s)
            if (c.unicode() < 63 || c.unicode() > 126)
                return false;
        return !s.isEmpty();
    }
    const int blank = s.indexOf(QLatin1Char(' '));
    for (int k = 0; k < blank; ++k)
        if (!s.at(k).isDigit())
            return false;
    return blank > 0;
}

// What a load without a problem (no filter) keeps: each read graph's string.
QVector<QString> readList(QIODevice &in, bool g6, Graph &g, int &skipped, const QByteArray &input)
{
    QVector<QString> kept;
    skipped = 0;
    DataLoader::SkippedLine why;
    for (DataLoader::Line line; (line = DataLoader::readLine(in, &g, g6, &why)) != DataLoader::Line::End;) {
        if (line == DataLoader::Line::Read) {
            kept.append(g.currentGraphData());
        } else {
            ++skipped;
            if (why.kind == DataLoader::Skip::TooManyVertices && !inListForm(why.text, g6))
                fail("a line not in the list's form was named too large a graph", input);
        }
    }
    return kept;
}

int lineCount(const QByteArray &bytes)
{
    int lines = bytes.count('\n');
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    if (size == 0)
        return 0;
    // The first byte picks the list format.
    const bool g6 = data[0] & 1;
    QByteArray list = input.mid(1);
    QBuffer in(&list);
    in.open(QIODevice::ReadOnly);
    Graph g(QStringLiteral("loader"), false);
    int skipped = 0;
    const QVector<QString> graphs = readList(in, g6, g, skipped, input);
    if (graphs.size() + skipped != lineCount(list))
        fail("a line was neither kept nor counted as skipped", input);
    for (const bool asG6 : {false, true}) {
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        if (!(asG6 ? GraphList::writeG6(out, graphs) : GraphList::writeQvn(out, graphs)))
            fail("graph list not written", input);
        out.close();
        out.open(QIODevice::ReadOnly);
        int skippedAgain = 0;
        if (readList(out, asG6, g, skippedAgain, input) != graphs || skippedAgain != 0)
            fail("written graph list does not read to the same graphs", input);
    }
    return 0;
}
