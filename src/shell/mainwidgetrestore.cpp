// The restore at start: the newest whole copy of the last session back on
// the boards, and what the researcher must hear of the others.
#include "shell/mainwidget.h"

#include "common/cappedread.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "shell/folderidentity.h"
#include "shell/sessioncopies.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"

#include <QColor>
#include <QFileInfo>

namespace {
const QString missingFile = SessionFolder::reason(CappedRead::Missing);
const QString damagedFile = SessionFolder::reason(CappedRead::TooLarge);
const QString earlierSave = QStringLiteral("not the last save");
// Why the folder's problem autosave file does not hold the stored problem
// text byte for byte; empty when it does. A text that still reads is an
// earlier save.
QString problemFault(const SessionFolder &folder, const QString &problemText)
{
    if (folder.problemRead != CappedRead::Read)
        return SessionFolder::reason(folder.problemRead);
    if (folder.problem == problemText.toLatin1())
        return QString();
    Graph scratch(QStringLiteral("check"), false);
    Problem other(&scratch, QStringLiteral("check"), false);
    return other.openBytes(folder.problem) ? earlierSave : damagedFile;
}

// Why this build cannot load a problem that checks whole (an item of a later
// release, say): the reader's first complaint; empty when `open` loads it on
// a scratch board.
template <typename Open>
QString problemLoadFault(Open open)
{
    Graph scratch(QStringLiteral("check"), false);
    Problem check(&scratch, QStringLiteral("check"), false);
    QString why;
    QObject::connect(&check, &Problem::signal_console, [&why](const QString &line, bool, int, const QColor &colour) {
        if (why.isEmpty() && colour == QColor(Qt::red))
            why = line;
    });
    if (open(check))
        return QString();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why.isEmpty() ? QStringLiteral("a problem this build cannot read") : why;
}

// The same for a graph, given as the text it is read from (the graph file or
// the graph string, both led by the order).
template <typename Open>
QString graphLoadFault(const QByteArray &text, Open open)
{
    Graph check(QStringLiteral("check"), false);
    if (open(check))
        return QString();
    int digits = 0;
    while (digits < qMin(text.size(), 9) && text.at(digits) >= '0' && text.at(digits) <= '9')
        ++digits;
    const int order = text.left(digits).toInt();
    if (digits > 0 && order > QVN_MAX_NODES)
        return QStringLiteral("a graph of %1 vertices, more than the %2 this build takes").arg(order).arg(QVN_MAX_NODES);
    return QStringLiteral("a graph this build cannot read");
}

// The same for the graph autosave file and the stored graph string.
QString graphFault(const SessionFolder &folder, const QString &graphText)
{
    if (folder.graphRead != CappedRead::Read)
        return SessionFolder::reason(folder.graphRead);
    Graph saved(QStringLiteral("saved"), false);
    if (!saved.checkAutosaveText(folder.graph))
        return damagedFile;
    return saved.graphData() == graphText ? QString() : earlierSave;
}
} // namespace


// Brings back the newest whole copy of the last session: from the folder
// whose files hold it, else from the keys. Gives what the user must hear,
// empty when the newest copy served.
QString MainWidget::restoreSession(const SessionCopies &copies, bool &problemBack, bool &graphBack,
                                   bool &graphLaidOut, bool settingsWritable)
{
    problemBack = graphBack = graphLaidOut = false;
    SessionCopies left = copies;
    left.unloadable = setAsideUnloadable(left);
    // The copy brought back is stored as newer than those set aside.
    if (!left.unloadable.isEmpty())
        session.outrankLeftOut();
    QString note;
    const int newest = left.newestFolder();
    if (newest >= 0)
        note = restoreFromFolder(left, newest, problemBack, graphBack, graphLaidOut);
    else if (left.keys == SessionCopies::Whole || left.keys == SessionCopies::Legacy)
        note = restoreFromKeys(left, problemBack, graphBack, graphLaidOut);
    else
        note = restoreUnchecked(left, problemBack, graphBack, graphLaidOut);
    if (!problemBack && !left.unloadable.isEmpty())
        note += QStringLiteral("\nNo other copy could be loaded: the start begins with an empty board.");
    // Only copies this run's first save writes over: none while another run
    // writes where the session is kept.
    const SessionStore::Board back = boardNow();
    const QStringList kept = session.writesPlace() ? session.keepUnrestored(left, problemBack ? &back : nullptr,
                                                                            settingsWritable, unloadableHeld)
                                                   : QStringList();
    if (!kept.isEmpty())
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + kept.join(QLatin1Char('\n'));
    return note;
}

// A whole copy this build cannot load (an item of a later release, a graph of
// more vertices than it takes) is kept aside as it is, before anything is
// written over it, and left out: the restore goes on to the next newest
// whole copy. When one cannot be kept aside, the stored copies are held for
// the whole run.
QStringList MainWidget::setAsideUnloadable(SessionCopies &left)
{
    QStringList lines;
    for (;;) {
        const int index = left.newestFolder();
        QString path, why;
        if (index >= 0) {
            const SessionFolder &folder = left.folders.at(index);
            path = Problem::autosavePath(folder.dir);
            why = problemLoadFault([&folder](Problem &p) { return p.openBytes(folder.problem); });
            if (why.isEmpty()) {
                path = Graph::autosavePath(folder.dir);
                why = graphLoadFault(folder.graph, [&folder](Graph &g) { return g.checkAutosaveText(folder.graph); });
            }
        } else if (left.keys == SessionCopies::Whole || left.keys == SessionCopies::Legacy) {
            path = left.settingsFile;
            why = problemLoadFault([&left](Problem &p) { return p.openString(left.problemKey); });
            if (why.isEmpty())
                why = graphLoadFault(left.graphKey.toLatin1(), [&left](Graph &g) {
                    return left.graphKey.isEmpty() || g.loadqvn(left.graphKey, true);
                });
        }
        if (why.isEmpty())
            return lines;
        const QString kept = SessionFolder::keptName(session.keptParent());
        const QString failed = left.keepNewestAside(kept);
        QString line = path + QStringLiteral(": cannot be loaded (") + why + QStringLiteral("); ");
        if (failed.isEmpty()) {
            line += QStringLiteral("kept aside in ") + kept;
        } else {
            unloadableHeld = true;
            line += QStringLiteral("it could not be kept aside (") + failed
                    + QStringLiteral("): nothing of this run is saved over it");
        }
        lines << line;
        left.leaveOutNewest();
    }
}

// No copy is whole by its stamp. One that still reads may yet be the last
// session: an earlier release writes its copies without stamps, beside ours.
// Left out, it would be overwritten at the next tick; brought back, the user
// is told to look it over. The files first (they carry the layout), else the
// keys; when none reads, nothing comes back.
QString MainWidget::restoreUnchecked(const SessionCopies &copies, bool &problemBack, bool &graphBack,
                                     bool &graphLaidOut)
{
    QString source;
    QByteArray problemFile;
    for (const SessionFolder &folder : copies.folders) {
        if (folder.problemRead != CappedRead::Read || folder.graphRead != CappedRead::Read
            || !problem_->openBytes(folder.problem))
            continue;
        problemFile = folder.problem;
        graph_->setAutosaveDir(folder.dir);
        problemBack = true;
        graphBack = graphLaidOut = graph_->loadAutosaveText(folder.graph);
        source = QStringLiteral("the autosave files in ") + folder.dir;
        break;
    }
    if (!problemBack && !copies.problemKey.isEmpty() && problem_->openString(copies.problemKey)) {
        problemBack = true;
        problemFile = copies.problemKey.toLatin1();
        graphBack = !copies.graphKey.isEmpty() && graph_->loadqvn(copies.graphKey, true);
        source = QStringLiteral("the copy kept in the settings");
    }
    if (graphBack) {
        graph_->changeBest();
        graph_->best_backup();
    }
    if (!problemBack)
        return restoreNote(copies.faults(), QString());
    return restoreNote(copies.faults(problemFile, graphBack ? graph_->graphData() : QString()),
                       QStringLiteral("No copy of the last session could be checked whole: the session was brought "
                                      "back from ")
                           + source + QStringLiteral(" as it reads; look it over."));
}

// What a restore tells: the copies that could not serve, where the session
// came from, and the working directory's absence around them.
QString MainWidget::restoreNote(const QStringList &faults, const QString &source, const QString &header)
{
    const QString wd = session.workingDirectory();
    const bool wdMissing = !wd.isEmpty() && !QFileInfo(wd).isDir();
    QStringList lines;
    if (wdMissing)
        lines << QStringLiteral("The working directory ") + wd + QStringLiteral(" is missing.");
    if (!faults.isEmpty())
        lines << header << faults;
    // Read without the lock: another run held it, in the middle of a save
    // (stopped there, say, in a debugger), and may have left its copy half
    // written rather than missing or damaged.
    if (!faults.isEmpty() && !session.lockHad())
        lines << QStringLiteral("Another run of the program held the lock on these copies for ")
                     + QString::number(SessionLock::longestWaitMs / 1000)
                     + QStringLiteral(" s: it may be writing them still, so a copy named above may be half-written "
                                      "by it rather than missing or damaged.");
    if (!source.isEmpty())
        lines << source;
    if (wdMissing) {
        lines << QStringLiteral("Until it can be written again, the work is autosaved in ") + SessionStore::dataFolder()
                     + QStringLiteral(".");
        // Said here; the autosave keeps quiet about it until the directory takes a file again.
        session.autosaveFailureTold = true;
    }
    return lines.join(QLatin1Char('\n'));
}

// The folder's files, newer than the keys or as new and with their layout.
// Older copies are no news (the next save replaces them); copies that cannot
// be read or are damaged are named.
QString MainWidget::restoreFromFolder(const SessionCopies &copies, int index, bool &problemBack, bool &graphBack,
                                      bool &graphLaidOut)
{
    const SessionFolder &folder = copies.folders.at(index);
    problemBack = openFolderSession(folder, graphBack);
    graphLaidOut = graphBack;
    if (!problemBack)
        return QString();
    session.adopt(folder.copy);
    const QStringList faults = copies.faults();
    return restoreNote(faults, faults.isEmpty() ? QString()
                                                : QStringLiteral("The last session was brought back from the "
                                                                 "autosave files in ")
                                                      + folder.dir + QStringLiteral("."));
}

// Brings back the session the keys hold, the newest whole copy: from the
// autosave files of the working directory, else of the data folder, when one
// holds it whole; else from the keys, with the graph file's layout when that
// file still holds the stored graph. Older files never stand in for the keys.
// Gives what the user must hear, empty when the files served.
QString MainWidget::restoreFromKeys(const SessionCopies &copies, bool &problemBack, bool &graphBack,
                                    bool &graphLaidOut)
{
    const QString &problemText = copies.problemKey;
    const QString &graphText = copies.graphKey;
    const QString data = SessionStore::dataFolder();
    const SessionFolder *whole = nullptr;
    const SessionFolder *graphFolder = nullptr;
    QStringList faults;
    for (const SessionFolder &folder : copies.folders) {
        // An earlier release's keys with no files here: its normal state.
        if (copies.keys == SessionCopies::Legacy && !folder.holdsFiles() && folder.sideState == SessionFolder::NoSide)
            continue;
        const QString &dir = folder.dir;
        QString problemWrong = problemFault(folder, problemText);
        QString graphWrong = graphText.isEmpty() ? QString() : graphFault(folder, graphText);
        // A dated file that matches none of its stamps is damaged, even when it still reads.
        const QMap<QString, QString> dated = folder.faultsByFile();
        if (!problemWrong.isEmpty())
            problemWrong = dated.value(Problem::autosavePath(dir), problemWrong);
        if (!graphWrong.isEmpty())
            graphWrong = dated.value(Graph::autosavePath(dir), graphWrong);
        if (problemWrong.isEmpty() && graphWrong.isEmpty()) {
            whole = &folder;
            break;
        }
        if (graphWrong.isEmpty() && !graphFolder)
            graphFolder = &folder;
        // A whole copy older than the keys is no news, loaded or not: the next save replaces it.
        if (folder.copy.isSet())
            continue;
        // The data folder only stands in for a working directory: files it never held are no news.
        const bool standIn = !session.workingDirectory().isEmpty() && FolderIdentity::same(dir, data);
        if (!problemWrong.isEmpty() && !(standIn && problemWrong == missingFile))
            faults << Problem::autosavePath(dir) + QStringLiteral(": ") + problemWrong;
        if (!graphWrong.isEmpty() && !(standIn && graphWrong == missingFile))
            faults << Graph::autosavePath(dir) + QStringLiteral(": ") + graphWrong;
    }
    // Files that hold the session whole make the others no news.
    if (whole) {
        graphFolder = whole;
        faults.clear();
        if (whole->copy.isSet())
            session.adopt(whole->copy);
    }
    faults = copies.unloadable + faults;

    // A file that holds the problem holds the stored text byte for byte.
    problemBack = problem_->openString(problemText);
    graphLaidOut = false;
    graphBack = false;
    if (!problemBack)
        return QString();
    if (!graphText.isEmpty()) {
        if (graphFolder) {
            graph_->setAutosaveDir(graphFolder->dir);
            graphLaidOut = graph_->loadAutosaveText(graphFolder->graph);
        }
        graphBack = graphLaidOut || graph_->loadqvn(graphText, true);
        if (graphBack) {
            graph_->changeBest();
            graph_->best_backup();
        }
    }

    // An earlier release keeps the session in the keys alone, and older
    // whole files are no news: nothing to tell then, unless the box says more.
    const bool keysAlone = faults.isEmpty() && (session.workingDirectory().isEmpty() || QFileInfo(session.workingDirectory()).isDir());
    QString source;
    if (!whole && !keysAlone)
        source = QStringLiteral("The last session was brought back from the copy kept in the settings.");
    else if (whole && !faults.isEmpty())
        source = QStringLiteral("The last session was brought back from the autosave files in ") + whole->dir
                 + QStringLiteral(".");
    return restoreNote(faults, source, QStringLiteral("The autosave files could not be used:"));
}

