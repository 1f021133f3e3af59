#include "shell/sessionfolder.h"

#include "common/countedsavefile.h"
#include "common/fileowner.h"
#include "common/safewrite.h"
#include "common/writefailure.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "shell/folderhold.h"
#include "shell/folderidentity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QUrl>

#include <cerrno>
#include <cstdio>

namespace {
// The first line, with the version of the layout. A later version keeps the
// name and meaning of every field this one has and may add fields and copy
// lines; a field it no longer means the same way gets a new name.
const QByteArray headerStart = "Quelvan session ";
constexpr int layoutVersion = 1;
const QString keptPrefix = QStringLiteral("Quelvan session kept ");
// Far above what the side file holds: a larger one is damaged.
constexpr qint64 maxSideSize = 64 * 1024;

// The value after "name " on the line; false when the line is another one.
bool field(const QByteArray &line, const char *name, QByteArray &value)
{
    const QByteArray start = QByteArray(name) + ' ';
    if (!line.startsWith(start))
        return false;
    value = line.mid(start.size());
    return true;
}
} // namespace

QString SessionFolder::reason(CappedRead::Result read)
{
    switch (read) {
    case CappedRead::Missing:
        return QStringLiteral("missing");
    case CappedRead::Unreadable:
        return QStringLiteral("cannot be read");
    case CappedRead::NotAFile:
        return QStringLiteral("not a regular file");
    default:
        return QStringLiteral("damaged");
    }
}

SessionFolder::SessionFolder(const QString &dir)
    : dir(dir)
{
    problemRead = CappedRead::read(Problem::autosavePath(dir), Problem::maxAutosaveSize, problem);
    graphRead = CappedRead::read(Graph::autosavePath(dir), Graph::maxFileSize, graph);
    QByteArray &side = sideBytes;
    sideRead = CappedRead::read(sidePath(dir), maxSideSize, side);
    switch (sideRead) {
    case CappedRead::Missing:
        sideState = NoSide;
        break;
    case CappedRead::Unreadable:
    case CappedRead::NotAFile:
        sideState = SideUnreadable;
        break;
    case CappedRead::TooLarge:
        sideState = SideDamaged;
        break;
    case CappedRead::Read:
        if (readSide(side)) {
            sideState = SideRead;
        } else {
            sideState = SideDamaged;
            sideVersion = 0;
            counter = -1;
            reload = false;
            wd.clear();
            stamps.clear();
        }
        break;
    }
    // Only stamps are matched against: files no side file dates are not digested.
    if (stamps.isEmpty())
        return;
    problemDigest = SessionStamp::digest(problem);
    graphDigest = SessionStamp::digest(graph);
    takeNewestPair();
}

void SessionFolder::takeNewestPair()
{
    // Every whole pair the folder holds (both files in place, or one or both
    // still pending from a save cut short) is ranked by its stamp: a save
    // that changed one file only leaves the other in place unchanged, and
    // the pair in place then matches the save before.
    struct File {
        QByteArray bytes;
        QByteArray digest;
    };
    QList<File> problems, graphs;
    if (problemRead == CappedRead::Read)
        problems << File{problem, problemDigest};
    if (graphRead == CappedRead::Read)
        graphs << File{graph, graphDigest};
    QByteArray bytes;
    if (CappedRead::read(pendingPath(Problem::autosavePath(dir)), Problem::maxAutosaveSize, bytes) == CappedRead::Read)
        problems << File{bytes, SessionStamp::digest(bytes)};
    if (CappedRead::read(pendingPath(Graph::autosavePath(dir)), Graph::maxFileSize, bytes) == CappedRead::Read)
        graphs << File{bytes, SessionStamp::digest(bytes)};
    const File *problemTaken = nullptr;
    const File *graphTaken = nullptr;
    for (const File &p : problems)
        for (const File &g : graphs)
            for (const SessionStamp &stamp : stamps)
                if (stamp.counter > copy.counter && stamp.problemDigest == p.digest && stamp.graphDigest == g.digest) {
                    copy = stamp;
                    problemTaken = &p;
                    graphTaken = &g;
                }
    if (!copy.isSet())
        return;
    problem = problemTaken->bytes;
    problemDigest = problemTaken->digest;
    problemRead = CappedRead::Read;
    graph = graphTaken->bytes;
    graphDigest = graphTaken->digest;
    graphRead = CappedRead::Read;
}

bool SessionFolder::readSide(const QByteArray &side)
{
    QList<QByteArray> lines = side.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || !lines.first().startsWith(headerStart))
        return false;
    bool ok = false;
    const QByteArray versionText = lines.first().mid(headerStart.size());
    sideVersion = versionText.toInt(&ok);
    if (!ok || sideVersion < 1 || QByteArray::number(sideVersion) != versionText)
        return false;
    // Each field once; lines of fields this build does not know (a later
    // build's, or one added by hand) are passed over.
    QByteArray counterText, reloadText, wdText;
    bool counterSeen = false, reloadSeen = false, wdSeen = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        QByteArray value;
        if (field(line, "counter", value)) {
            if (counterSeen)
                return false;
            counterSeen = true;
            counterText = value;
        } else if (field(line, "reload", value)) {
            if (reloadSeen)
                return false;
            reloadSeen = true;
            reloadText = value;
        } else if (field(line, "wd", value) || line == "wd") {
            if (wdSeen)
                return false;
            wdSeen = true;
            wdText = value;
        } else if (field(line, "copy", value)) {
            SessionStamp stamp;
            const bool read = SessionStamp::fromText(QString::fromLatin1(value), stamp) && stamp.holdsSession();
            // A later layout may date its copies in a way this build cannot
            // read: those copies are left undated, not the file called damaged.
            if (!read && sideVersion == layoutVersion)
                return false;
            if (read)
                stamps << stamp;
        }
    }
    if (!counterSeen || !reloadSeen || !wdSeen || !(reloadText == "0" || reloadText == "1"))
        return false;
    counter = counterText.toLongLong(&ok);
    if (!ok || counter < 0)
        return false;
    reload = reloadText == "1";
    wd = QString::fromUtf8(QByteArray::fromPercentEncoding(wdText));
    return true;
}

QString SessionFolder::sidePath(const QString &dir)
{
    return dir.isEmpty() ? QStringLiteral(".qvnsave") : dir + QStringLiteral("/.qvnsave");
}

QStringList SessionFolder::files(const QString &dir)
{
    return {Problem::autosavePath(dir), Graph::autosavePath(dir), sidePath(dir),
            pendingPath(Problem::autosavePath(dir)), pendingPath(Graph::autosavePath(dir))};
}

bool SessionFolder::writeSide(const QString &dir, qint64 counter, bool reload, const QString &wd,
                              const QList<SessionStamp> &stamps, QString *why)
{
    return SafeWrite::write(sidePath(dir), sideText(counter, reload, wd, stamps), why);
}

QString SessionFolder::pendingPath(const QString &file)
{
    return file + QStringLiteral(".pending");
}

namespace {
// Whether a save may replace `file`, as SafeWrite judges it (a link that
// loops, a folder, a pipe, a file this user may not write are refused).
bool mayReplace(const QString &file, QString *why)
{
    CountedSaveFile probe(file);
    if (!probe.open(QIODevice::WriteOnly)) {
        *why = probe.failure();
        return false;
    }
    probe.cancelWriting();
    probe.commit();
    return true;
}

// Moves a pending copy into its file's place (through a link, as a save
// does); false with why. A link to another file system takes a copy.
bool putInPlace(const QString &pending, const QString &file, const QByteArray &bytes, QString *why)
{
    const QString target = CountedSaveFile::replaced(file);
    if (!target.isEmpty() && ::rename(QFile::encodeName(pending).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    const int error = target.isEmpty() ? ELOOP : errno;
    if (error == EXDEV && SafeWrite::write(file, bytes, why)) {
        QFile::remove(pending);
        return true;
    }
    if (error != EXDEV)
        *why = WriteFailure::reason(error);
    return false;
}
} // namespace

QString SessionFolder::writePair(const QString &dir, const QByteArray &problem, const QByteArray &graph, QString *why)
{
    const QList<QPair<QString, QByteArray>> pair{{Problem::autosavePath(dir), problem},
                                                 {Graph::autosavePath(dir), graph}};
    for (int i = 0; i < pair.size(); ++i) {
        const QString &file = pair.at(i).first;
        const QString pending = pendingPath(file);
        // Only a file of this program's takes that name: a link there is
        // neither written through nor moved into the file's place.
        const QFileInfo there(pending);
        const bool foreign = there.isSymLink() || (there.exists() && !there.isFile());
        if (foreign)
            *why = QStringLiteral("it is not a regular file");
        if (foreign || !mayReplace(file, why) || !SafeWrite::writeLike(pending, pair.at(i).second, file, why)) {
            if (i > 0)
                QFile::remove(pendingPath(pair.first().first));
            return foreign ? pending : file;
        }
    }
    // Both new files are whole: from here on one of the pairs reads whole.
    for (int i = 0; i < pair.size(); ++i) {
        if (!putInPlace(pendingPath(pair.at(i).first), pair.at(i).first, pair.at(i).second, why))
            return pair.at(i).first;
    }
    return QString();
}

QByteArray SessionFolder::sideText(qint64 counter, bool reload, const QString &wd, const QList<SessionStamp> &stamps)
{
    // Exactly the lines earlier builds of this layout take: they refuse any other.
    QByteArray text = headerStart + QByteArray::number(layoutVersion) + '\n';
    text += "counter " + QByteArray::number(counter) + '\n';
    text += QByteArray("reload ") + (reload ? "1" : "0") + '\n';
    text += "wd " + QUrl::toPercentEncoding(wd) + '\n';
    for (const SessionStamp &stamp : stamps)
        text += "copy " + stamp.text().toLatin1() + '\n';
    return text;
}

QString SessionFolder::keptName(const QString &parent)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    const QString base = QDir(parent).filePath(keptPrefix + now);
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    return name;
}

QString SessionFolder::keptPattern()
{
    return keptPrefix + QLatin1Char('*');
}

bool SessionFolder::isKeptName(const QString &dir)
{
    return QFileInfo(dir).fileName().startsWith(keptPrefix);
}

namespace {
// A folder kept aside is new: nothing in it is ever replaced.
bool makeKept(const QString &kept)
{
    return !QFileInfo::exists(kept) && FileOwner::makePath(kept);
}

QString notMade(const QString &kept)
{
    return QStringLiteral("the folder ") + kept + QStringLiteral(" could not be made");
}
} // namespace

QString SessionFolder::copyAside(const QString &from, const QString &kept)
{
    if (!makeKept(kept))
        return notMade(kept);
    // The pending copies too: without them a save cut short reads whole only
    // in the folder it was cut short in.
    const QList<QPair<QString, QString>> files{
        {Problem::autosavePath(from), Problem::autosavePath(kept)},
        {Graph::autosavePath(from), Graph::autosavePath(kept)},
        {sidePath(from), sidePath(kept)},
        {pendingPath(Problem::autosavePath(from)), pendingPath(Problem::autosavePath(kept))},
        {pendingPath(Graph::autosavePath(from)), pendingPath(Graph::autosavePath(kept))}};
    // Only files: a folder or a pipe in a file's place holds nothing to keep.
    // One this user may not read is moved, as it is, since it is about to be
    // replaced.
    for (const auto &file : files) {
        const QFileInfo info(file.first);
        if (info.isFile() && !(info.isReadable() ? SafeWrite::copy(file.first, file.second)
                                                 : QFile::rename(file.first, file.second))) {
            dropKept(kept, from);
            return QStringLiteral("cannot copy ") + file.first + QStringLiteral(" to ") + kept;
        }
    }
    return QString();
}

QString SessionFolder::keepAside(const QString &kept, const QByteArray &problem, const QByteArray &graph,
                                 const QByteArray &side)
{
    if (!makeKept(kept))
        return notMade(kept);
    const QList<QPair<QString, QByteArray>> files{
        {Problem::autosavePath(kept), problem}, {Graph::autosavePath(kept), graph}, {sidePath(kept), side}};
    for (const auto &file : files) {
        QString why;
        if (!file.second.isEmpty() && !SafeWrite::write(file.first, file.second, &why)) {
            dropKept(kept);
            return QStringLiteral("cannot write ") + file.first + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        }
    }
    return QString();
}

QString SessionFolder::addToKept(const QString &kept, const QString &name, const QByteArray &bytes,
                                 const QString &movedFrom)
{
    const QString file = kept + QLatin1Char('/') + name;
    QString why;
    if (SafeWrite::write(file, bytes, &why))
        return QString();
    dropKept(kept, movedFrom);
    return QStringLiteral("cannot write ") + file + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

void SessionFolder::dropKept(const QString &kept, const QString &movedFrom)
{
    const QDir dir(kept);
    // What a keep writes there, and nothing else: a folder that holds more
    // was not made by this keep.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        const bool moved = !movedFrom.isEmpty() && !QFileInfo(path).isReadable();
        if (moved)
            QFile::rename(path, QDir(movedFrom).filePath(name));
        else
            QFile::remove(path);
    }
    QDir().rmdir(kept);
}

QStringList SessionFolder::faults() const
{
    QStringList out;
    const QMap<QString, QString> byFile = faultsByFile();
    for (auto it = byFile.constBegin(); it != byFile.constEnd(); ++it)
        out << it.key() + QStringLiteral(": ") + it.value();
    return out;
}

qint64 SessionFolder::newestCounter() const
{
    qint64 newest = counter;
    for (const SessionStamp &stamp : stamps)
        newest = qMax(newest, stamp.counter);
    return newest;
}

QMap<QString, QString> SessionFolder::faultsByFile() const
{
    if (sideState == SideUnreadable)
        return {{sidePath(dir), reason(sideRead)}};
    if (sideState == SideDamaged)
        return {{sidePath(dir), reason(CappedRead::TooLarge)}};
    // A side file that names no stamp dates no copy: the files are an
    // earlier release's.
    if (sideState == NoSide || stamps.isEmpty() || copy.isSet())
        return {};
    // The newest stamp each file matches on its own: a twin from another save
    // is an earlier one, a file that matches none is damaged.
    qint64 problemSave = -1;
    qint64 graphSave = -1;
    for (const SessionStamp &stamp : stamps) {
        if (problemRead == CappedRead::Read && problemDigest == stamp.problemDigest)
            problemSave = qMax(problemSave, stamp.counter);
        if (graphRead == CappedRead::Read && graphDigest == stamp.graphDigest)
            graphSave = qMax(graphSave, stamp.counter);
    }
    QMap<QString, QString> out;
    const auto judge = [&](const QString &path, CappedRead::Result read, qint64 save, qint64 twin) {
        if (read == CappedRead::Missing)
            return;
        if (read != CappedRead::Read)
            out.insert(path, reason(read));
        else if (save < 0)
            out.insert(path, QStringLiteral("damaged"));
        else if (save < twin)
            out.insert(path, QStringLiteral("not the last save"));
    };
    judge(Problem::autosavePath(dir), problemRead, problemSave, graphSave);
    judge(Graph::autosavePath(dir), graphRead, graphSave, problemSave);
    return out;
}

QString SessionFolder::graphString(const QByteArray &file)
{
    Graph read(QStringLiteral("read"), false);
    return read.checkAutosaveText(file) ? read.graphData() : QString();
}

QByteArray SessionFolder::sessionPrint(const QByteArray &problem, const QString &graph)
{
    return SessionStamp::digest(problem) + SessionStamp::digest(graph.toUtf8());
}

QByteArray SessionFolder::filesPrint(const QByteArray &problem, const QByteArray &graphFile)
{
    // The second line is the change counter, which any load or edit moves.
    const int first = graphFile.indexOf('\n');
    const int second = first < 0 ? -1 : graphFile.indexOf('\n', first + 1);
    const QByteArray graph = second < 0 ? graphFile : graphFile.left(first + 1) + graphFile.mid(second + 1);
    return SessionStamp::digest(problem) + SessionStamp::digest(graph);
}

QByteArray SessionFolder::sessionPrint() const
{
    if (!holdsFiles())
        return QByteArray();
    return filesPrint(problem, graph);
}

QString SessionFolder::keptAlready(const QString &parent, const QByteArray &problem, const QByteArray &graph,
                                   const QStringList &besides, const QString &graphText)
{
    if (problem.isEmpty() && graph.isEmpty() && graphText.isEmpty())
        return QString();
    // Each file the copy has, whole; one it lacks holds nothing to keep.
    const auto holds = [](CappedRead::Result read, const QByteArray &bytes, const QByteArray &wanted) {
        return (read == CappedRead::Read || read == CappedRead::Missing) && (wanted.isEmpty() || bytes == wanted);
    };
    const QDir dir(parent);
    for (const QString &name : dir.entryList({keptPattern()}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const QString kept = dir.filePath(name);
        bool passed = false;
        for (const QString &folder : besides)
            passed = passed || FolderIdentity::same(kept, folder);
        // A folder a run autosaves into keeps nothing for good.
        if (passed || FolderHold::heldByARun(kept))
            continue;
        const SessionFolder found(kept);
        // Keys hold no layout: a graph file of their graph holds all of it.
        const bool graphHeld = graph.isEmpty() && !graphText.isEmpty()
                                   ? found.graphRead == CappedRead::Read && graphString(found.graph) == graphText
                                   : holds(found.graphRead, found.graph, graph);
        if (holds(found.problemRead, found.problem, problem) && graphHeld)
            return kept;
    }
    return QString();
}
