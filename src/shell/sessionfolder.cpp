#include "shell/sessionfolder.h"

#include "common/safewrite.h"
#include "graph/graph.h"
#include "problem/problem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QUrl>

namespace {
const QByteArray header = "Quelvan session 1";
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
    switch (CappedRead::read(sidePath(dir), maxSideSize, side)) {
    case CappedRead::Missing:
        sideState = NoSide;
        break;
    case CappedRead::Unreadable:
        sideState = SideUnreadable;
        break;
    case CappedRead::TooLarge:
        sideState = SideDamaged;
        break;
    case CappedRead::Read: {
        QList<QByteArray> lines = side.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QByteArray counterText, reloadText, wdText;
        bool ok = lines.size() >= 4 && lines.size() <= 6 && lines[0] == header && field(lines[1], "counter", counterText)
                  && field(lines[2], "reload", reloadText) && field(lines[3], "wd", wdText)
                  && (reloadText == "0" || reloadText == "1");
        counter = ok ? counterText.toLongLong(&ok) : -1;
        ok = ok && counter >= 0;
        for (int i = 4; ok && i < lines.size(); ++i) {
            QByteArray stampText;
            SessionStamp stamp;
            ok = field(lines[i], "copy", stampText) && SessionStamp::fromText(QString::fromLatin1(stampText), stamp)
                 && stamp.holdsSession();
            stamps << stamp;
        }
        if (ok) {
            sideState = SideRead;
            reload = reloadText == "1";
            wd = QString::fromUtf8(QByteArray::fromPercentEncoding(wdText));
        } else {
            sideState = SideDamaged;
            counter = -1;
            stamps.clear();
        }
        break;
    }
    }
    // Only stamps are matched against: files no side file dates are not digested.
    if (stamps.isEmpty())
        return;
    problemDigest = SessionStamp::digest(problem);
    graphDigest = SessionStamp::digest(graph);
    if (problemRead == CappedRead::Read && graphRead == CappedRead::Read)
        for (const SessionStamp &stamp : stamps)
            if (stamp.counter > copy.counter && stamp.problemDigest == problemDigest
                && stamp.graphDigest == graphDigest)
                copy = stamp;
}

QString SessionFolder::sidePath(const QString &dir)
{
    return dir.isEmpty() ? QStringLiteral(".qvnsave") : dir + QStringLiteral("/.qvnsave");
}

bool SessionFolder::writeSide(const QString &dir, qint64 counter, bool reload, const QString &wd,
                              const QList<SessionStamp> &stamps)
{
    return SafeWrite::write(sidePath(dir), sideText(counter, reload, wd, stamps));
}

QByteArray SessionFolder::sideText(qint64 counter, bool reload, const QString &wd, const QList<SessionStamp> &stamps)
{
    QByteArray text = header + '\n';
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

namespace {
// A folder kept aside is new: nothing in it is ever replaced.
bool makeKept(const QString &kept)
{
    return !QFileInfo::exists(kept) && QDir().mkpath(kept);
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
    const QList<QPair<QString, QString>> files{{Problem::autosavePath(from), Problem::autosavePath(kept)},
                                               {Graph::autosavePath(from), Graph::autosavePath(kept)},
                                               {sidePath(from), sidePath(kept)}};
    for (const auto &file : files)
        if (QFileInfo::exists(file.first) && !SafeWrite::copy(file.first, file.second))
            return QStringLiteral("cannot copy ") + file.first + QStringLiteral(" to ") + kept;
    return QString();
}

QString SessionFolder::keepAside(const QString &kept, const QByteArray &problem, const QByteArray &graph,
                                 const QByteArray &side)
{
    if (!makeKept(kept))
        return notMade(kept);
    const QList<QPair<QString, QByteArray>> files{
        {Problem::autosavePath(kept), problem}, {Graph::autosavePath(kept), graph}, {sidePath(kept), side}};
    for (const auto &file : files)
        if (!file.second.isEmpty() && !SafeWrite::write(file.first, file.second))
            return QStringLiteral("cannot write ") + file.first;
    return QString();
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
        return {{sidePath(dir), reason(CappedRead::Unreadable)}};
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
