// Graph files: the input as a saved graph (open) and as the autosave file
// (autoload). Refused files change nothing; accepted ones save to a file
// that opens to the same graph and saves to the same bytes.
#include "fuzzkit.h"

#include <QDir>
#include <QFile>

using namespace FuzzKit;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure. The file closes when f goes out of scope, so the bytes are
// flushed before a reader opens the path.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Drops the second line with its line feed: in "a\n17\nb" the breaks are at 1 and 4, so three
// bytes go from position 2 and "a\nb" stays. Text with fewer than two line feeds comes back whole.
QByteArray withoutCounter(QByteArray autosave)
{
    const int first = autosave.indexOf('\n');
    const int second = autosave.indexOf('\n', first + 1);
    return first < 0 || second < 0 ? autosave : autosave.remove(first + 1, second - first);
}

// Data goes from the input to g, the first file, again and the second file. The input's own bytes
// are not compared with the result; only the two written files must match.
void checkOpen(const QByteArray &input)
{
    const QString dir = tempDir();
    const QString in = dir + QStringLiteral("/in.gqvn3");
    if (!writeAll(in, input))
        fail("cannot write the input file", input);
    Graph g(QStringLiteral("fuzz"), false);
    if (!readFromReference(g, [&](Graph &r) { return r.open(in); }, "refused graph file changed the graph", input))
        return;
    const QString first = dir + QStringLiteral("/first.gqvn3");
    const QString second = dir + QStringLiteral("/second.gqvn3");
    if (!g.save(first))
        fail("accepted graph not saved", input);
    Graph again(QStringLiteral("again"), false);
    if (!again.open(first))
        fail("saved graph file refused", input);
    if (!again.save(second) || readAll(first) != readAll(second))
        fail("graph file round trip changed the file", input);
}

void checkAutoload(const QByteArray &input)
{
    const QString dir = tempDir() + QStringLiteral("/auto");
    const QString copyDir = tempDir() + QStringLiteral("/autocopy");
    QDir().mkpath(dir);
    QDir().mkpath(copyDir);
    if (!writeAll(dir + QStringLiteral("/.qvngr"), input))
        fail("cannot write the autosave input", input);
    Graph g(QStringLiteral("fuzz"), false);
    // The folder is set inside the read, after the reference state was captured, so on a refusal
    // any effect it had on that state would show too.
    const auto read = [&](Graph &r) {
        r.setAutosaveDir(dir);
        return r.autoload();
    };
    if (!readFromReference(g, read, "refused autosave file changed the graph", input))
        return;
    // From here g writes to a second folder, which keeps the input file apart from the written
    // one.
    g.setAutosaveDir(copyDir);
    g.autosave();
    Graph again(QStringLiteral("again"), false);
    again.setAutosaveDir(copyDir);
    if (!again.autoload())
        fail("written autosave file refused", input);
    if (!sameCurrentGraph(g, again))
        fail("autosave round trip changed the graph", input);
    // The change counter (second line) goes on counting after a load.
    const QByteArray written = withoutCounter(readAll(copyDir + QStringLiteral("/.qvngr")));
    // This writes to the path that was just read, so the earlier contents have to be taken before
    // it.
    again.autosave();
    if (withoutCounter(readAll(copyDir + QStringLiteral("/.qvngr"))) != written)
        fail("autosave round trip changed the file", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    checkOpen(input);
    checkAutoload(input);
    return 0;
}
