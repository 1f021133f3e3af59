// Stand-in driver for builds without libFuzzer: runs every seed of a corpus
// folder through the target, then mutated seeds until a time budget ends.
// Usage: <target> <corpus dir> <dictionary> <seconds>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <random>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Dictionary lines: name="value" with \\, \" and \xNN escapes.
QList<QByteArray> readDictionary(const QString &path)
{
    QList<QByteArray> tokens;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return tokens;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const int open = raw.indexOf('"');
        const int close = raw.lastIndexOf('"');
        // Blank lines, # comments and lines without two quotes are skipped; the name before the
        // first quote and any text after the last one have no effect.
        if (raw.trimmed().startsWith('#') || open < 0 || close <= open)
            continue;
        QByteArray token;
        for (int i = open + 1; i < close; ++i) {
            if (raw[i] != '\\' || i + 1 >= close) {
                token += raw[i];
            } else if (raw[i + 1] == 'x' && i + 3 < close) {
                // In \x41b the two digits give the byte 0x41; i moves on by 3 here and by 1 in the
                // loop, which lands on b.
                token += char(raw.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                token += raw[++i];
            }
        }
        tokens.append(token);
    }
    return tokens;
}

void run(const QByteArray &input)
{
    // The return value is dropped, so a finding has to end the process itself; main's closing line
    // is reached only when none did.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QByteArray mutate(QByteArray s, const QList<QByteArray> &seeds, const QList<QByteArray> &dict, std::mt19937 &rng)
{
    const int steps = 1 + int(rng() % 4);
    for (int k = 0; k < steps; ++k) {
        // The position runs from 0 to the size inclusive, so inserts can append; at the very end
        // the cases that change or remove bytes do nothing.
        const int at = s.isEmpty() ? 0 : int(rng() % uint32_t(s.size() + 1));
        switch (rng() % 6) {
        case 0: if (at < s.size()) s[at] = char(s[at] ^ char(1u << (rng() % 8))); break;
        case 1: if (at < s.size()) s[at] = char(rng()); break;
        case 2: s.insert(at, char(rng())); break;
        case 3: if (at < s.size()) s.remove(at, 1 + int(rng() % 8)); break;
        case 4: if (!dict.isEmpty()) s.insert(at, dict[int(rng() % uint32_t(dict.size()))]); break;
        default: {
            // The modulo needs at least one seed, which main makes sure of before it mutates. Up
            // to 64 bytes from a random spot go in, fewer near the end of that seed.
            const QByteArray &other = seeds[int(rng() % uint32_t(seeds.size()))];
            const int from = other.isEmpty() ? 0 : int(rng() % uint32_t(other.size()));
            s.insert(at, other.mid(from, 1 + int(rng() % 64)));
        }
        }
    }
    // Keeps a mutant to 65536 bytes; the seeds that main runs unchanged are not cut.
    return s.left(1 << 16);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <corpus dir> <dictionary> <seconds>\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    QList<QByteArray> seeds;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            seeds.append(f.readAll());
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    for (const QByteArray &s : seeds)
        run(s);
    const QList<QByteArray> dict = readDictionary(QString::fromLocal8Bit(argv[2]));
    // Fractions count, so 0.5 gives 500 ms; text that is no number converts to 0 and leaves only
    // the seeds to run.
    const qint64 budget = qint64(QByteArray(argv[3]).toDouble() * 1000.0);
    // The fixed seed gives the same sequence of mutants for the same corpus and dictionary; the
    // budget decides only how far it gets.
    std::mt19937 rng(20261213u);
    QElapsedTimer clock;
    clock.start();
    long runs = 0;
    while (clock.elapsed() < budget) {
        run(mutate(seeds[int(rng() % uint32_t(seeds.size()))], seeds, dict, rng));
        ++runs;
    }
    std::printf("%d seeds and %ld mutated inputs, no finding\n", seeds.size(), runs);
    return 0;
}
