/*
 * Copies the left-out sessions away in two passes that share the lambda keep: first the session
 * folders, then the copy in the settings keys. Each pass works out which files are at stake, a
 * reason in words and a write step, and hands them over. The lambda picks a new folder name, runs
 * the write and adds a line for the user whether it worked or not. A failed write also raises
 * keptHeld, so the caller has to look at the flag before it saves.
 */
#include "shell/unrestoredcopies.h"

#include "shell/folderidentity.h"
#include "shell/sessioncopies.h"
#include "shell/sessionfolder.h"
#include "shell/sessionstore.h"

#include <QFileInfo>

#include <functional>

namespace {
// "a, b and c".
QString listed(const QStringList &items)
{
    // No item gives an empty text and one item gives itself; from two on, the last is split off,
    // so last() is not called on an empty list.
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + items.last();
}

// Why a folder's files were not brought back, as the box says it.
QString notBroughtBack(const SessionFolder &folder)
{
    // The reasons go from the most exact to the most general: a fault per file, then an unread
    // side file, then one without stamps. The last return is for files that are sound but belong
    // to another session.
    const QMap<QString, QString> faults = folder.faultsByFile();
    if (!faults.isEmpty()) {
        QStringList lines;
        for (auto it = faults.constBegin(); it != faults.constEnd(); ++it)
            lines << QFileInfo(it.key()).fileName() + QLatin1Char(' ') + it.value();
        return listed(lines);
    }
    if (folder.sideState != SessionFolder::SideRead)
        return QStringLiteral("no .qvnsave dates them");
    if (folder.stamps.isEmpty())
        return QStringLiteral("their .qvnsave, of a later release, dates them in a way this build cannot read");
    return QStringLiteral("they do not hold the session brought back");
}
} // namespace

QStringList UnrestoredCopies::keep(const SessionCopies &copies, const QByteArray &board, const QByteArray &boardKeys,
                                   bool settingsWritable, const QString &parent, const QString &target,
                                   bool &keptHeld)
{
    QStringList lines;
    // `write` takes the folder name and returns an empty string on success, otherwise the reason
    // of the failure, which goes into the line.
    const auto keep = [&](const QStringList &files, const QString &why, const QByteArray &problem,
                          const QByteArray &graph, const std::function<QString(const QString &)> &write) {
        // Kept at an earlier start, and not yet written over.
        if (!SessionFolder::keptAlready(parent, problem, graph).isEmpty())
            return;
        const QString kept = SessionFolder::keptName(parent);
        const QString failed = write(kept);
        QString line = listed(files) + QStringLiteral(": not brought back (") + why + QStringLiteral("); ");
        if (failed.isEmpty()) {
            line += (files.size() > 1 ? QStringLiteral("kept aside as they were in ")
                                      : QStringLiteral("kept aside as it was in "))
                    + kept;
        } else {
            // The flag is raised here and not lowered anywhere in this function, so the caller
            // must start it at false.
            keptHeld = true;
            line += QStringLiteral("it could not be kept aside (") + failed
                    + QStringLiteral("): nothing of this run is saved over it");
        }
        lines << line;
    };
    // A whole copy left out while another came back is an earlier save: the
    // newest that loads came back. Whatever else is left out is kept.
    const bool problemBack = !board.isEmpty();
    for (const SessionFolder &folder : copies.folders) {
        // A folder matters only if it is the target itself, holds files, differs from the session
        // brought back, and can be written at all: where no save can go, nothing gets written
        // over.
        if (!FolderIdentity::same(folder.dir, target) || !folder.holdsFiles() || folder.sessionPrint() == board || !SessionStore::writable(target)
            || (problemBack && folder.copy.isSet()))
            continue;
        QStringList files;
        for (const QString &path : SessionFolder::files(folder.dir))
            if (QFileInfo(path).isFile())
                files << path;
        if (files.isEmpty())
            continue;
        keep(files, notBroughtBack(folder), folder.problem, folder.graph,
             [&folder](const QString &kept) { return SessionFolder::copyAside(folder.dir, kept); });
    }
    // A whole copy in the keys counts only when no session came back. A legacy or damaged one
    // counts either way.
    const bool keysHold = (copies.keys == SessionCopies::Whole && !problemBack)
                          || copies.keys == SessionCopies::Legacy || copies.keys == SessionCopies::Damaged;
    if (settingsWritable && keysHold && !copies.problemKey.isEmpty()
        && SessionFolder::sessionPrint(copies.problemKey.toLatin1(), copies.graphKey) != boardKeys) {
        QByteArray problem, graph;
        copies.keysAsFiles(problem, graph);
        const QString why = copies.keys == SessionCopies::Damaged ? QStringLiteral("damaged")
                            : copies.keys == SessionCopies::Legacy ? QStringLiteral("written without a save number")
                                                                   : QStringLiteral("it could not be loaded");
        keep({copies.settingsFile}, why, problem, graph, [&](const QString &kept) {
            QString failed = SessionFolder::keepAside(kept, problem, graph, QByteArray());
            // The session files go first, then the settings file. If the second step fails, the
            // folder just made is dropped, so half a copy does not pass for a kept one.
            if (failed.isEmpty()) {
                failed = copies.keepSettingsFile(kept);
                if (!failed.isEmpty())
                    SessionFolder::dropKept(kept);
            }
            return failed;
        });
    }
    return lines;
}
