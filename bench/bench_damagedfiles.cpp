// Prints how long damaged files hold the start: the settings reader on files
// of lone "[" lines (its time should grow with the file, not its square), and
// the problem autosave reader on a 200 MB file, with the peak memory.
// Usage: bench_damagedfiles [megabytes of the problem file, default 200]
#include "common/settingsformat.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "processfigures.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
void settingsRead(int lines)
{
    QByteArray text = QByteArray("[\n").repeated(lines);
    text += "[General]\nreload=true\n";
    QBuffer device(&text);
    device.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    const double cpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    SettingsFormat::read(device, map);
    std::printf("settings file of %7d lines of \"[\" (%4d KB): %8.3f s CPU, %8.3f s wall, %d keys\n", lines,
                int(text.size() / 1024), cpuSeconds() - cpu, wall.nsecsElapsed() / 1e9, int(map.size()));
}

void problemAutoload(const QString &dir, int megabytes)
{
    Graph g(QStringLiteral("bench"), false);
    Problem source(&g, QStringLiteral("bench"), false);
    source.addInvariantItemLoadMode(BuildCalculus::makeCalculus(QStringLiteral("SIZE"), false));
    // A problem whose description runs on: the file is one long valid text.
    QByteArray text = source.saveString().toLatin1();
    {
        QFile file(Problem::autosavePath(dir));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(text);
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < megabytes; ++i)
            file.write(block);
    }
    Problem target(&g, QStringLiteral("bench"), false);
    target.setAutosaveDir(dir);
    const double before = peakMiB();
    const double cpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const bool read = target.autoload();
    std::printf("problem autosave of %d MB: %s in %.3f s CPU, %.3f s wall; peak memory %.0f MiB (%.0f before)\n",
                megabytes, read ? "read" : "refused", cpuSeconds() - cpu, wall.nsecsElapsed() / 1e9, peakMiB(), before);
}
} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    for (int lines : {25000, 50000, 100000, 200000})
        settingsRead(lines);
    QTemporaryDir dir;
    if (megabytes > 0)
        problemAutoload(dir.path(), megabytes);
    return 0;
}
