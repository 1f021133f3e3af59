/*
 * Gathers the stored copies of a session, from the settings keys and from the files of up to two
 * folders, and hands out the newest. The constructor grades the keys, settles the working
 * directory and the reload preference, and leaves in folders the places to search. The other
 * methods work from that state: newestFolder ranks the copies by save counter, newestCopy returns
 * the chosen one, and keepNewestAside writes it to another folder. leaveOutNewest drops the
 * current choice, so that the next newestCopy can offer another.
 */
#include "shell/sessioncopies.h"

#include "common/cappedread.h"
#include "common/safewrite.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "shell/folderidentity.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>

namespace {
QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
}
} // namespace

SessionCopies::SessionCopies(QSettings &settings, const QString &dataFolder, const QByteArray &settingsAtStart)
    : settingsBytes(settingsAtStart)
{
    settingsFile = settings.fileName();
    problemKey = readText(settings, "problem");
    graphKey = readText(settings, "graph");
    stampKey = readText(settings, "autosave");
    // Asked of the file itself: the store's status also tells of a write
    // it could not make, and it keeps what it could not write.
    const QFileInfo file(settingsFile);
    // These two tests come before the stamp is looked at: a file that cannot be opened, or is
    // empty, may yield no values and would then pass for NoKeys.
    QFile probe;
    if (file.exists() && CappedRead::open(settingsFile, probe) != CappedRead::Read)
        keys = Unreadable;
    else if (file.exists() && file.size() == 0)
        keys = Empty;
    else if (stampKey.isEmpty())
        keys = problemKey.isEmpty() ? NoKeys : Legacy;
    else if (!SessionStamp::fromText(stampKey, keysStamp))
        keys = Damaged;
    else if (!keysStamp.holdsSession())
        keys = problemKey.isEmpty() ? NoKeys : Damaged;
    else
        keys = keysStamp.holds(problemKey.toUtf8(), graphKey.toUtf8()) ? Whole : Damaged;

    // The keys' preferences date from their stamp; keys that cannot be
    // trusted give way to any side file.
    const bool keysTrusted = keys == NoKeys || keys == Legacy || keys == Whole;
    qint64 preferencesSave = keysTrusted ? keysStamp.counter : -2;
    wd = readText(settings, "wd");
    reload = settings.value(QStringLiteral("reload"), false).toBool();
    newestCounter = keysStamp.counter;

    // Maps a folder's path to its index in folders, so that each path is read once. The reference
    // folderAt returns may dangle after a later call appends to the list, so copy what must
    // outlive it.
    QMap<QString, int> read;
    const auto folderAt = [&](const QString &dir) -> const SessionFolder & {
        if (!read.contains(dir)) {
            read.insert(dir, folders.size());
            folders << SessionFolder(dir);
        }
        return folders.at(read.value(dir));
    };
    // The data folder keeps the preferences whatever folder took the files;
    // the working directory it or the keys name keeps them too.
    QStringList sides{dataFolder};
    if (!wd.isEmpty())
        sides << wd;
    const QString dataWd = folderAt(dataFolder).wd;
    if (!dataWd.isEmpty())
        sides << dataWd;
    // The comparison is strict, so on equal counters the keys win over a side file, and an earlier
    // folder over a later one. With trusted keys at 7, the data folder at 7 and the working
    // directory at 9, the preferences come from the working directory.
    for (const QString &dir : sides) {
        const SessionFolder &folder = folderAt(dir);
        if (folder.sideState == SessionFolder::SideRead && folder.counter > preferencesSave) {
            preferencesSave = folder.counter;
            wd = folder.wd;
            reload = folder.reload;
            preferencesFromFiles = true;
        }
    }

    const bool wdMissing = !wd.isEmpty() && !QFileInfo(wd).isDir();
    QList<SessionFolder> places;
    if (!wd.isEmpty() && !wdMissing)
        places << folderAt(wd);
    // Skipped when both are the same folder, so one copy is not listed twice. The working
    // directory goes in first and therefore wins a tie in newestFolder.
    if (!FolderIdentity::same(dataFolder, wd))
        places << folderAt(dataFolder);
    // Taken over every folder read, before the list shrinks to the places searched, so a higher
    // counter in a folder left out still counts.
    for (const SessionFolder &folder : folders)
        newestCounter = qMax(newestCounter, folder.newestCounter());
    folders = places;
}

int SessionCopies::newestFolder() const
{
    // Whole keys lose a tie to a folder: with the keys at 5 the bar is 4, so a folder at 5 is
    // chosen and one at 4 is not. Otherwise any counter from 0 up qualifies. A result of -1 means
    // no folder beats the keys.
    int newest = -1;
    qint64 save = keys == Whole ? keysStamp.counter - 1 : -1;
    for (int i = 0; i < folders.size(); ++i) {
        const qint64 counter = folders.at(i).copy.counter;
        if (counter > save) {
            save = counter;
            newest = i;
        }
    }
    return newest;
}

bool SessionCopies::anythingStored() const
{
    if (keys == Legacy || keys == Whole || keys == Damaged)
        return true;
    for (const SessionFolder &folder : folders)
        if (folder.copy.isSet() || !folder.faults().isEmpty())
            return true;
    return false;
}

namespace {
const QString earlierRelease = QStringLiteral("written by an earlier release");

QString graphOf(const QByteArray &file)
{
    return SessionFolder::graphString(file);
}
} // namespace

// The arguments are the problem and graph that were brought back. Damage in a copy that holds the
// same content is put down to an earlier release, as nothing was lost there.
QStringList SessionCopies::faults(const QByteArray &problemBack, const QString &graphBack) const
{
    const bool back = !problemBack.isEmpty();
    QStringList out = unloadable;
    // An earlier release empties the problem key at start and leaves our stamp.
    if (keys == Damaged
        && ((problemKey.isEmpty() && keysStamp.holdsSession())
            || (back && problemKey.toLatin1() == problemBack && graphKey == graphBack)))
        out << settingsFile + QStringLiteral(": ") + earlierRelease;
    else if (keys == Damaged)
        out << settingsFile + QStringLiteral(": damaged");
    else if (keys == Unreadable)
        out << settingsFile + QStringLiteral(": cannot be read");
    else if (keys == Empty)
        out << settingsFile + QStringLiteral(": empty");
    for (const SessionFolder &folder : folders) {
        const QMap<QString, QString> byFile = folder.faultsByFile();
        for (auto it = byFile.constBegin(); it != byFile.constEnd(); ++it) {
            QString why = it.value();
            if (back && why == QLatin1String("damaged")) {
                // The problem file is compared byte by byte, the graph through its string, because
                // graphBack is a string and not a file's bytes.
                const bool isProblem = it.key() == Problem::autosavePath(folder.dir);
                if (isProblem ? folder.problem == problemBack
                              : !graphBack.isEmpty() && graphOf(folder.graph) == graphBack)
                    why = earlierRelease;
            }
            out << it.key() + QStringLiteral(": ") + why;
        }
    }
    return out;
}

// Falls back in steps: the newest folder, then the keys if Whole or Legacy, then a folder whose
// two files both read, then a problem left in the keys, then whatever files exist. Only the first
// step returns that copy's own counter; the others return the highest one seen, or 0 if that is
// negative.
bool SessionCopies::newestCopy(QByteArray &problem, QByteArray &graph, qint64 &counter) const
{
    counter = qMax<qint64>(newestCounter, 0);
    const int newest = newestFolder();
    if (newest >= 0) {
        problem = folders.at(newest).problem;
        graph = folders.at(newest).graph;
        counter = folders.at(newest).copy.counter;
        return true;
    }
    const bool keysServe = keys == Whole || keys == Legacy;
    if (!keysServe) {
        for (const SessionFolder &folder : folders) {
            if (folder.problemRead == CappedRead::Read && folder.graphRead == CappedRead::Read) {
                problem = folder.problem;
                graph = folder.graph;
                return true;
            }
        }
    }
    if (problemKey.isEmpty()) {
        // Nothing reads: the files as they are, for whoever looks them over.
        for (const SessionFolder &folder : folders) {
            if (folder.holdsFiles()) {
                problem = folder.problem;
                graph = folder.graph;
                return true;
            }
        }
        return false;
    }
    keysAsFiles(problem, graph);
    return true;
}

// The graph stays empty when the keys hold none or when loadqvn refuses the string; the problem is
// returned all the same.
void SessionCopies::keysAsFiles(QByteArray &problem, QByteArray &graph) const
{
    problem = problemKey.toLatin1();
    graph.clear();
    if (graphKey.isEmpty())
        return;
    // With its layout when a graph file still holds the stored graph.
    for (const SessionFolder &folder : folders) {
        if (folder.graphRead == CappedRead::Read && graphOf(folder.graph) == graphKey) {
            graph = folder.graph;
            return;
        }
    }
    Graph read(QStringLiteral("kept"), false);
    if (read.loadqvn(graphKey, true))
        graph = read.autosaveText();
}

// Returns an empty string on success, otherwise the reason.
QString SessionCopies::keepNewestAside(const QString &kept) const
{
    QByteArray problem, graph;
    qint64 counter = 0;
    if (!newestCopy(problem, graph, counter))
        return QStringLiteral("no copy holds a problem");
    const QString why = SessionFolder::keepAside(
        kept, problem, graph, SessionFolder::sideText(counter, true, kept, {SessionStamp::of(counter, problem, graph)}));
    const bool fromKeys = newestFolder() < 0 && (keys == Whole || keys == Legacy);
    if (!why.isEmpty() || !fromKeys)
        return why;
    // The keys may hold what the files above leave out: a graph string this
    // build cannot write as a graph file.
    const QString failed = keepSettingsFile(kept);
    // Without the settings file the kept copy would be incomplete, so it is dropped and the
    // failure returned.
    if (!failed.isEmpty())
        SessionFolder::dropKept(kept);
    return failed;
}

QString SessionCopies::keepSettingsFile(const QString &kept) const
{
    // The bytes taken at start are preferred, as the file may have changed since; it is read again
    // only when there are none.
    QByteArray bytes = settingsBytes;
    if (bytes.isEmpty()
        && CappedRead::read(settingsFile, Problem::maxAutosaveSize + Graph::maxFileSize, bytes) != CappedRead::Read)
        bytes.clear();
    QString why;
    if (bytes.isEmpty()
        || !SafeWrite::write(kept + QLatin1Char('/') + QFileInfo(settingsFile).fileName(), bytes, &why))
        return QStringLiteral("cannot copy ") + settingsFile + QStringLiteral(" to ") + kept
               + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    return QString();
}

// Changes only what this object holds in memory, not the files or the settings.
void SessionCopies::leaveOutNewest()
{
    const int newest = newestFolder();
    if (newest < 0) {
        keys = NoKeys;
        problemKey.clear();
        graphKey.clear();
        return;
    }
    // Keys from the same save would offer the same session again, so they may have to go too. They
    // stay if their state, counter or problem differs from the folder's.
    const SessionFolder folder = folders.takeAt(newest);
    // A save writes the keys and one folder's files under one counter.
    if (keys != Whole || keysStamp.counter != folder.copy.counter || problemKey.toLatin1() != folder.problem)
        return;
    const QString graph = graphOf(folder.graph);
    Graph read(QStringLiteral("read"), false);
    const bool keysGraphReads = !graphKey.isEmpty() && read.loadqvn(graphKey, true);
    // Equal graphs make the keys a duplicate. If the folder's graph gives no string, the keys go
    // only when theirs does not load either; a graph that loads is still worth offering.
    if (graph.isEmpty() ? !keysGraphReads : graph == graphKey) {
        keys = NoKeys;
        problemKey.clear();
        graphKey.clear();
    }
}
