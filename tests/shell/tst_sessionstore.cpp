#include "shell/sessionstore.h"

#include "common/settingsformat.h"
#include "filekit.h"
#include "filesizelimit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "problem/problem.h"
#include "processusers.h"
#include "problemtexts.h"
#include "shell/folderhold.h"
#include "shell/keptnotes.h"
#include "shell/sessioncopies.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shellsandbox.h"
#include "stderrcapture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SessionStore::SaveKind)

namespace {
// A session as a board would hold it: a one-objective problem and a named
// graph, vertex i at (10 i, 5 i + shift).
SessionStore::Board boardOf(const QString &invariant, const QString &graphName, int shift)
{
    Graph g(QStringLiteral("board"), false);
    GraphFixtures::load(g, graphName);
    for (int i = 0; i < g.getBestNbNodes(); ++i)
        g.setNodePosition(i, 10.0 * i, 5.0 * i + shift);
    Problem p(&g, QStringLiteral("board"), false);
    p.openString(ProblemTexts::single(invariant, QStringLiteral("min")));
    return SessionStore::Board{p.saveString(), g.graphData(), g.autosaveText()};
}

// One run's store on the test's settings file, with the log it kept.
struct Run {
    Run()
        : store(settings)
    {
        store.setLog([this](const QString &line, SessionStore::LogKind) { log << line; });
    }
    QSettings settings;
    SessionStore store;
    QStringList log;
};

// Every folder kept aside below root, at any depth.
QStringList keptBelow(const QString &root)
{
    QStringList folders;
    QDirIterator it(root, {SessionFolder::keptPattern()}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    folders.sort();
    return folders;
}

bool holds(const QString &dir, const SessionStore::Board &board)
{
    return FileKit::read(Problem::autosavePath(dir)) == board.problemText.toLatin1()
           && FileKit::read(Graph::autosavePath(dir)) == board.graphFile;
}

// Two runs choose wd: the first writes `placed` there, where the session is
// kept; the second autosaves `own` apart. Gives the folder it took, or an
// empty text when the first's save did not go into wd.
QString savedBeside(Run &holder, Run &apart, const QString &wd, const SessionStore::Board &placed,
                    const SessionStore::Board &own)
{
    holder.store.chooseWorkingDirectory(wd, SessionFolder(wd));
    apart.store.chooseWorkingDirectory(wd, SessionFolder(wd));
    if (holder.store.save(placed, SessionStore::SaveKind::Tick).filesIn != wd)
        return QString();
    return apart.store.save(own, SessionStore::SaveKind::Tick).filesIn;
}

// The run's start, as the window's: what it found, under the lock. Gives
// the folders kept aside it names.
QStringList startRun(Run &run)
{
    const SessionCopies copies(run.settings, ShellSandbox::dataFolder());
    QStringList lines;
    const std::unique_ptr<SessionLock> lock = run.store.lockCopies();
    return run.store.begin(copies, 3600, &lines);
}

// A save another run wrote into dir: both files and a side file that
// stamps them with a save of its own.
bool saveOfAnotherRun(const QString &dir, const SessionStore::Board &board, qint64 counter)
{
    const QByteArray problem = board.problemText.toLatin1();
    QString why;
    return SessionFolder::writePair(dir, problem, board.graphFile, &why).isEmpty()
           && SessionFolder::writeSide(dir, counter, true, dir, {SessionStamp::of(counter, problem, board.graphFile)});
}
} // namespace

// The rules of where a session is written, kept aside and removed, with
// stores of two or three runs on one settings file and one data folder, in
// one process and without a window.
class TestSessionStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void apartWhileAnotherSaves();
    void ownFolderTakenAsWorkingDirectory();
    void takeOverKeepsAside_data();
    void takeOverKeepsAside();
    void keptBesideKeptFolder();
    void latestReloadStands_data();
    void latestReloadStands();
    void tickDoesNotWaitForLock();
    void layoutTellsSessionsApart();
    void keysKeptAsAFolderToOpen();
    void keepThatFailsLeavesNothing_data();
    void keepThatFailsLeavesNothing();
    void failedFileNamedAlone_data();
    void failedFileNamedAlone();
    void linkedFileNamedByTarget_data();
    void linkedFileNamedByTarget();
    void fingerprintIsQuiet_data();
    void fingerprintIsQuiet();
    void settingsLinkNamesItsTarget();
    void saveKeepsModeAndOwner();
    void pendingLinkNotFollowed_data();
    void pendingLinkNotFollowed();
    void chosenFolderThatBecameThePlace();
    void sameSessionNotKeptAgain();
    void namedFolderNeverDropped();
    void unlockedRun_data();
    void unlockedRun();
    void placeLockOnFileGone_data();
    void placeLockOnFileGone();
    void apartFolderRules_data();
    void apartFolderRules();
    void startBesideRunHoldingPlaceFolder();
    void keptOwnSaveGoesByStamp_data();
    void keptOwnSaveGoesByStamp();
    void startNamesNeverThePlace();
    void startApartWritesNoPreference();
    void choiceHeldBeforeItsSave();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<QTemporaryDir> workDir;
    QString w1;
    const SessionStore::Board a = boardOf(QStringLiteral("ORDER"), QStringLiteral("Petersen"), 0);
    const SessionStore::Board b = boardOf(QStringLiteral("SIZE"), QStringLiteral("paw"), 3);
    const SessionStore::Board c = boardOf(QStringLiteral("SIZE"), QStringLiteral("Petersen"), 7);
};

void TestSessionStore::initTestCase()
{
    sandbox.reset(new ShellSandbox(QStringLiteral("tst_sessionstore")));
}

void TestSessionStore::init()
{
    ShellSandbox::clearSettings();
    QDir(ShellSandbox::dataFolder()).removeRecursively();
    QDir().mkpath(ShellSandbox::dataFolder());
    workDir.reset(new QTemporaryDir);
    w1 = workDir->filePath(QStringLiteral("W1"));
    QDir().mkpath(w1);
    QSettings settings;
    settings.setValue(QStringLiteral("wd"), w1);
    settings.setValue(QStringLiteral("reload"), true);
}

// One run writes where the session is kept: the first to claim it. Another
// run autosaves into a folder of its own, which no start names while the run
// lives, also at its claims while the first lives; once the first is gone,
// its claim keeps the first run's session aside and removes its own folder.
void TestSessionStore::apartWhileAnotherSaves()
{
    auto first = std::unique_ptr<Run>(new Run);
    Run second;
    first->store.chooseWorkingDirectory(w1, SessionFolder(w1));
    second.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QVERIFY(first->store.writesPlace());
    QVERIFY(!second.store.writesPlace());
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    const QByteArray settingsBefore = FileKit::read(QSettings().fileName());
    const QString apart = second.store.save(b, SessionStore::SaveKind::Tick).filesIn;
    QVERIFY(apart != w1 && SessionFolder::isKeptName(apart) && QFileInfo(apart).path() == w1);
    QVERIFY(holds(w1, a) && holds(apart, b));
    QCOMPARE(KeptNotes::state(ShellSandbox::dataFolder(), apart), KeptNotes::Open);
    QStringList lines;
    QVERIFY(KeptNotes::takeToName(ShellSandbox::dataFolder(), &lines).isEmpty());
    // While the first lives, the second's claims write nothing where the session is kept.
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Claim).filesIn, apart);
    QVERIFY(holds(w1, a));
    QCOMPARE(FileKit::read(QSettings().fileName()), settingsBefore);
    first.reset();
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Claim).filesIn, w1);
    QVERIFY(second.store.writesPlace());
    QVERIFY(holds(w1, b));
    QVERIFY(!QFileInfo::exists(apart));
    const QStringList kept = keptBelow(w1);
    QCOMPARE(kept.size(), 1);
    QVERIFY(holds(kept.first(), a));
    QCOMPARE(KeptNotes::state(ShellSandbox::dataFolder(), kept.first()), KeptNotes::Kept);
}

// A folder a run autosaves into, chosen by another run as its working
// directory, is the chooser's: the first run autosaves elsewhere and leaves
// it as it is. Until it has left it, the chooser autosaves into a folder it
// makes: a session in a folder a run still holds is named by no start.
void TestSessionStore::ownFolderTakenAsWorkingDirectory()
{
    auto first = std::unique_ptr<Run>(new Run);
    Run second, third;
    first->store.chooseWorkingDirectory(w1, SessionFolder(w1));
    second.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    first->store.save(a, SessionStore::SaveKind::Tick);
    const QString apart = second.store.save(b, SessionStore::SaveKind::Tick).filesIn;
    QVERIFY(SessionFolder::isKeptName(apart));
    const SessionFolder found(apart);
    third.store.chooseWorkingDirectory(apart, found);
    const QString meanwhile = third.store.save(c, SessionStore::SaveKind::Claim).filesIn;
    QVERIFY(meanwhile != apart && SessionFolder::isKeptName(meanwhile) && QFileInfo(meanwhile).path() == w1);
    QVERIFY(holds(apart, b));
    QVERIFY2(third.log.join('\n').contains(meanwhile), qPrintable(third.log.join('\n')));
    const QString next = second.store.save(b, SessionStore::SaveKind::Tick).filesIn;
    QVERIFY(next != apart && SessionFolder::isKeptName(next) && QFileInfo(next).path() == w1);
    QVERIFY2(second.log.join('\n').contains(next), qPrintable(second.log.join('\n')));
    // Left: the folder chosen takes the chooser's saves, what the other run
    // left there kept aside first, and the folder made meanwhile goes.
    QCOMPARE(third.store.save(c, SessionStore::SaveKind::Tick).filesIn, apart);
    QVERIFY(holds(apart, c));
    QVERIFY(!QFileInfo::exists(meanwhile));
    const QStringList keptOfB = KeptNotes::kept(ShellSandbox::dataFolder());
    QVERIFY2(keptOfB.size() == 1 && holds(keptOfB.first(), b), qPrintable(keptOfB.join('\n')));
    const qint64 counter = SessionFolder(apart).newestCounter();
    QVERIFY(second.store.save(b, SessionStore::SaveKind::Tick).filesIn == next);
    QVERIFY(holds(apart, c));
    QCOMPARE(SessionFolder(apart).newestCounter(), counter);
    first.reset();
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Claim).filesIn, w1);
    QVERIFY(holds(apart, c));
    QVERIFY(!QFileInfo::exists(next));
    // Nothing is kept inside the folder chosen.
    QVERIFY(keptBelow(apart).isEmpty());
}

void TestSessionStore::takeOverKeepsAside_data()
{
    // How the second run came by the first run's session: "restored" (it
    // brought back the first run's save, which the first then saved again
    // unchanged), "none"; how it takes the place over.
    QTest::addColumn<QString>("how");
    QTest::addColumn<SessionStore::SaveKind>("claim");
    QTest::newRow("a quit") << "none" << SessionStore::SaveKind::Claim;
    QTest::newRow("a working directory chosen") << "none" << SessionStore::SaveKind::Choice;
    QTest::newRow("a quit, the first's session brought back") << "restored" << SessionStore::SaveKind::Claim;
    // The first is killed: its last save is the very copy the second brought
    // back, which another run's restore never makes its own.
    QTest::newRow("a quit, the first's last save brought back, the first killed")
        << "restored, killed" << SessionStore::SaveKind::Claim;
}

// A run that takes the place over keeps aside, once, what the run before it
// left there: judged by the stamps of the saves it wrote itself, never by
// what the copies hold, so a session it brought back and another run saved
// again is kept too. Its later saves keep nothing more aside.
void TestSessionStore::takeOverKeepsAside()
{
    QFETCH(QString, how);
    QFETCH(SessionStore::SaveKind, claim);
    auto first = std::unique_ptr<Run>(new Run);
    Run second;
    first->store.chooseWorkingDirectory(w1, SessionFolder(w1));
    second.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    if (how.startsWith("restored"))
        second.store.adopt(SessionFolder(w1).copy);
    QVERIFY(SessionFolder::isKeptName(second.store.save(b, SessionStore::SaveKind::Tick).filesIn));
    // The first's last save: the very session the second may have brought back.
    if (how != "restored, killed")
        QCOMPARE(first->store.save(a, SessionStore::SaveKind::Claim).filesIn, w1);
    first.reset();
    // A tick never takes the place over: the first's quit stays where the session is kept.
    QVERIFY(SessionFolder::isKeptName(second.store.save(b, SessionStore::SaveKind::Tick).filesIn));
    QVERIFY(holds(w1, a));
    QCOMPARE(second.store.save(b, claim).filesIn, w1);
    QVERIFY(holds(w1, b));
    QStringList kept = keptBelow(w1);
    QCOMPARE(kept.size(), 1);
    QVERIFY(holds(kept.first(), a));
    // Dated, as every folder kept aside is.
    QCOMPARE(SessionFolder(kept.first()).copy.isSet(), true);
    QCOMPARE(second.store.save(c, SessionStore::SaveKind::Tick).filesIn, w1);
    QCOMPARE(second.store.save(c, SessionStore::SaveKind::Claim).filesIn, w1);
    QCOMPARE(keptBelow(w1), kept);
}

// A folder kept aside as working directory of two runs: the second run's own
// folder, and what the first left, go beside it, never inside it, and the
// second's claim once the first is gone keeps the first's session aside.
void TestSessionStore::keptBesideKeptFolder()
{
    const QString kept = SessionFolder::keptName(w1);
    QVERIFY(QDir().mkpath(kept));
    auto first = std::unique_ptr<Run>(new Run);
    Run second;
    first->store.chooseWorkingDirectory(kept, SessionFolder(kept));
    QCOMPARE(first->store.keptParent(), w1);
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Choice).filesIn, kept);
    // Where the session is kept: the second makes a folder of its own beside it.
    second.store.chooseWorkingDirectory(kept, SessionFolder(kept));
    const QString apart = second.store.save(b, SessionStore::SaveKind::Tick).filesIn;
    QCOMPARE(QFileInfo(apart).path(), w1);
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Claim).filesIn, kept);
    first.reset();
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Claim).filesIn, kept);
    QVERIFY(holds(kept, b));
    QVERIFY(keptBelow(kept).isEmpty());
    const QStringList beside = keptBelow(w1);
    QCOMPARE(beside.size(), 2);
    QVERIFY(holds(beside.value(0) == kept ? beside.value(1) : beside.value(0), a));
}

void TestSessionStore::latestReloadStands_data()
{
    QTest::addColumn<bool>("choice");
    QTest::newRow("unticked in the other run") << false;
    QTest::newRow("ticked in the other run") << true;
}

// A run that never touched the reload preference carries the one another
// run chose last, in the settings and in its side files.
void TestSessionStore::latestReloadStands()
{
    QFETCH(bool, choice);
    QSettings().setValue(QStringLiteral("reload"), !choice);
    Run first, second;
    first.store.setReloadFlag(!choice);
    second.store.setReloadFlag(!choice);
    second.store.chooseReload(choice);
    QVERIFY(second.store.syncSettings().isEmpty());
    first.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(first.store.save(a, SessionStore::SaveKind::Claim).filesIn, w1);
    QCOMPARE(QSettings().value(QStringLiteral("reload")).toBool(), choice);
    QCOMPARE(first.store.reloadFlag(), choice);
    QVERIFY(first.store.reloadChangedElsewhere);
    QCOMPARE(SessionFolder(w1).reload, choice);
    QCOMPARE(SessionFolder(ShellSandbox::dataFolder()).reload, choice);
}

// A tick that finds the lock taken says so once and writes nothing; it
// never waits for a whole save of another run.
void TestSessionStore::tickDoesNotWaitForLock()
{
    Run run;
    run.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    {
        const SessionLock other(ShellSandbox::dataFolder());
        QVERIFY(other.held());
        for (int i = 0; i < 2; ++i) {
            const SessionStore::SaveResult saved = run.store.save(a, SessionStore::SaveKind::Tick);
            QVERIFY(saved.waiting);
            QVERIFY(saved.filesIn.isEmpty());
        }
        QVERIFY(!QFileInfo::exists(Problem::autosavePath(w1)));
        QCOMPARE(run.log.size(), 1);
        QVERIFY2(run.log.first().contains("holds the lock"), qPrintable(run.log.first()));
        // Taken for as long as a claim waits: every tick from then on goes
        // without it, until it is had again, and nothing more is said.
        QThread::msleep(SessionLock::longestWaitMs + 100);
        for (int i = 0; i < 2; ++i) {
            const SessionStore::SaveResult saved = run.store.save(a, SessionStore::SaveKind::Tick);
            QVERIFY(!saved.waiting);
            QCOMPARE(saved.filesIn, w1);
        }
        QCOMPARE(run.log.size(), 1);
    }
    const SessionStore::SaveResult saved = run.store.save(a, SessionStore::SaveKind::Tick);
    QVERIFY(!saved.waiting);
    QCOMPARE(saved.filesIn, w1);
}

// Two sessions that differ only in where their vertices are are two
// sessions: a folder chosen as working directory that holds the other layout
// is asked about before anything is written over it.
void TestSessionStore::layoutTellsSessionsApart()
{
    Run first;
    first.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(first.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    const SessionStore::Board moved = boardOf(QStringLiteral("ORDER"), QStringLiteral("Petersen"), 40);
    QCOMPARE(moved.problemText, a.problemText);
    QCOMPARE(moved.graphText, a.graphText);
    Run second;
    QVERIFY(second.store.holdsOtherSession(SessionFolder(w1), moved));
    QVERIFY(!second.store.holdsOtherSession(SessionFolder(w1), a));
}

// The settings' session kept aside by a run that took the place over is a
// folder like any other: dated by its .qvnsave, and, once chosen as working
// directory and saved into, without the settings file it was kept with.
void TestSessionStore::keysKeptAsAFolderToOpen()
{
    const QString w2 = workDir->filePath(QStringLiteral("W2"));
    QVERIFY(QDir().mkpath(w2));
    auto first = std::unique_ptr<Run>(new Run);
    first->store.chooseWorkingDirectory(w2, SessionFolder(w2));
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Choice).filesIn, w2);
    first.reset();
    Run second;
    QSettings().setValue(QStringLiteral("wd"), w2);
    second.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Choice).filesIn, w1);
    const QStringList kept = keptBelow(w1);
    QCOMPARE(kept.size(), 1);
    const SessionFolder keys(kept.first());
    QCOMPARE(keys.problem, a.problemText.toLatin1());
    QVERIFY(keys.copy.isSet());
    const QString settingsCopy = kept.first() + '/' + QFileInfo(QSettings().fileName()).fileName();
    QVERIFY(QFileInfo(settingsCopy).isFile());
    second.store.chooseWorkingDirectory(kept.first(), keys);
    QCOMPARE(second.store.save(a, SessionStore::SaveKind::Choice).filesIn, kept.first());
    QVERIFY(!QFileInfo::exists(settingsCopy));
}

void TestSessionStore::keepThatFailsLeavesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("files copied aside") << "copy";
    QTest::newRow("files written aside") << "write";
    QTest::newRow("settings file added") << "add";
}

// A keep aside cut short by a full disk leaves no folder and no part of a copy.
void TestSessionStore::keepThatFailsLeavesNothing()
{
    QFETCH(QString, how);
    const QString from = workDir->filePath(QStringLiteral("from"));
    QVERIFY(FileKit::write(Problem::autosavePath(from), "small"));
    QVERIFY(FileKit::write(Graph::autosavePath(from), QByteArray(4096, 'g')));
    const QString kept = SessionFolder::keptName(w1);
    FileSizeLimit limit(1024);
    limit.impose();
    QString why;
    if (how == "copy") {
        why = SessionFolder::copyAside(from, kept);
    } else if (how == "write") {
        why = SessionFolder::keepAside(kept, "small", QByteArray(4096, 'g'), QByteArray());
    } else {
        why = SessionFolder::keepAside(kept, "small", QByteArray(), QByteArray());
        if (why.isEmpty())
            why = SessionFolder::addToKept(kept, QStringLiteral("settings.conf"), QByteArray(4096, 's'));
    }
    limit.lift();
    QVERIFY(!why.isEmpty());
    QVERIFY2(!QFileInfo::exists(kept), qPrintable(FileKit::tree(kept).join(' ')));
    QCOMPARE(FileKit::read(Graph::autosavePath(from)), QByteArray(4096, 'g'));
}

void TestSessionStore::failedFileNamedAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("problem file") << ".qvnpb";
    QTest::newRow("graph file") << ".qvngr";
}

// A save one of whose files cannot be written (a link to a folder that is
// gone) names that file, with why, and not the other; it is said once, and
// the next tick tries the same place again rather than taking the half
// written copy for another run's.
void TestSessionStore::failedFileNamedAlone()
{
    QFETCH(QString, name);
    Run run;
    run.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    const QString broken = w1 + '/' + name;
    QVERIFY(QFile::link(workDir->filePath("gone/target"), broken));
    // The data folder stands in for the working directory meanwhile.
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, ShellSandbox::dataFolder());
    const QString told = run.log.join('\n');
    QVERIFY2(told.startsWith("Cannot write " + broken + " ("), qPrintable(told));
    QVERIFY2(!told.contains(name == ".qvnpb" ? ".qvngr" : ".qvnpb"), qPrintable(told));
    QCOMPARE(run.log.size(), 1);
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, ShellSandbox::dataFolder());
    QCOMPARE(run.log.size(), 1);
    QVERIFY(keptBelow(w1).isEmpty());
    // Once the file can be written, the save goes where it did.
    QVERIFY(QFile::remove(broken));
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
}

void TestSessionStore::linkedFileNamedByTarget_data()
{
    failedFileNamedAlone_data();
}

// An autosave file that is a link to a file that cannot be written (here a
// FIFO, which no save writes over) is refused for that file, which the
// failure names first.
void TestSessionStore::linkedFileNamedByTarget()
{
    QFETCH(QString, name);
    Run run;
    run.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    const QString link = w1 + '/' + name;
    const QString target = workDir->filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    QVERIFY(QFile::link(target, link));
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, ShellSandbox::dataFolder());
    const QString told = run.log.join('\n');
    QVERIFY2(told.contains("Cannot write " + target + ", to which " + link + " links (it is not a regular file)"),
             qPrintable(told));
}

void TestSessionStore::fingerprintIsQuiet_data()
{
    QTest::addColumn<QByteArray>("graphFile");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("damaged") << QByteArray("3\n17\nno\tvertex\n");
}

// Reading a folder's copy to tell whose session it is prints nothing about
// a graph file that is missing or damaged.
void TestSessionStore::fingerprintIsQuiet()
{
    QFETCH(QByteArray, graphFile);
    QVERIFY(FileKit::write(Problem::autosavePath(w1), a.problemText.toLatin1()));
    if (!graphFile.isEmpty())
        QVERIFY(FileKit::write(Graph::autosavePath(w1), graphFile));
    QByteArray print;
    const QByteArray said = captureStderr([&] { print = SessionFolder(w1).sessionPrint(); });
    QVERIFY(!print.isEmpty());
    QVERIFY2(!said.contains("ERROR IN FILE FORMAT"), said.constData());
}

// A save that writes each new file beside the old one before it takes its
// place keeps the mode, owner and group of the file it replaces, and leaves
// no file of its own behind.
void TestSessionStore::saveKeepsModeAndOwner()
{
    if (::geteuid() != 0)
        QSKIP("Giving files to another user needs root.");
    const uid_t researcher = ProcessUsers::idleUser(61000);
    const gid_t group = gid_t(researcher) + 5;
    Run run;
    run.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    const QStringList files{Problem::autosavePath(w1), Graph::autosavePath(w1)};
    for (const QString &file : files) {
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0604), 0);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), researcher, group), 0);
    }
    QCOMPARE(run.store.save(b, SessionStore::SaveKind::Tick).filesIn, w1);
    QCOMPARE(SessionFolder(w1).sessionPrint(), SessionFolder::filesPrint(b.problemText.toLatin1(), b.graphFile));
    for (const QString &file : files) {
        struct stat saved = {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &saved), 0);
        QCOMPARE(int(saved.st_mode & 07777), 0604);
        QCOMPARE(saved.st_uid, researcher);
        QCOMPARE(saved.st_gid, group);
    }
    QCOMPARE(FileKit::tree(w1), (QStringList{".qvngr", ".qvnpb", ".qvnsave"}));
}

void TestSessionStore::pendingLinkNotFollowed_data()
{
    failedFileNamedAlone_data();
}

// A link where a save writes a file's new copy before it takes the file's
// place is no file of the program's: the save writes nothing through it,
// leaves the folder's copy and the file linked to as they were, and names it.
void TestSessionStore::pendingLinkNotFollowed()
{
    QFETCH(QString, name);
    Run run;
    run.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    const QString pending = SessionFolder::pendingPath(w1 + '/' + name);
    const QString target = workDir->filePath("elsewhere");
    QVERIFY(FileKit::write(target, "not a session\n"));
    QVERIFY(QFile::link(target, pending));
    run.store.save(b, SessionStore::SaveKind::Tick);
    QCOMPARE(FileKit::read(target), QByteArray("not a session\n"));
    QVERIFY(QFileInfo(pending).isSymLink());
    QCOMPARE(SessionFolder(w1).sessionPrint(), SessionFolder::filesPrint(a.problemText.toLatin1(), a.graphFile));
    const QString told = run.log.join('\n');
    QVERIFY2(told.contains(pending) && told.contains("it is not a regular file"), qPrintable(told));
}

// A settings file that is the researcher's link to a file of another user,
// which the researcher may write through a group but not give a copy of
// away: the refusal names the file that other user owns, and the link.
void TestSessionStore::settingsLinkNamesItsTarget()
{
    if (::geteuid() != 0)
        QSKIP("Running as another user needs root.");
    const uid_t researcher = ProcessUsers::idleUser(61000);
    const uid_t other = ProcessUsers::idleUser(researcher + 1);
    const gid_t shared = gid_t(researcher) + 7;
    QTemporaryDir home;
    QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ReadOther | QFile::ExeOther));
    if (!ProcessUsers::canReach(researcher, home.path(), X_OK))
        QSKIP("The temporary folder is closed to other users.");
    const QString target = home.filePath(QStringLiteral("shared/theirs.conf"));
    const QString own = home.filePath(QStringLiteral("researcher"));
    const QString link = own + QStringLiteral("/Quelvan-III.conf");
    QVERIFY(FileKit::write(target, "[General]\nreload=true\n"));
    QVERIFY(FileKit::setOwners(QFileInfo(target).path(), 0, shared, 02775));
    QVERIFY(FileKit::setOwners(target, other, shared, 0664));
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QFile::link(target, link));
    QVERIFY(FileKit::setOwners(own, researcher, researcher, 0755));
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), researcher, researcher), 0);
    const QByteArray told = ProcessUsers::runAs(researcher, gid_t(researcher), {shared}, [&] {
        QSettings settings(link, SettingsFormat::install());
        SessionStore store(settings);
        settings.setValue(QStringLiteral("problem"), QStringLiteral("the researcher's"));
        return store.syncSettings().toUtf8();
    });
    QCOMPARE(QString::fromUtf8(told), QStringLiteral("owned by %1, and a new copy would take it from its owner (%2, to "
                                                     "which %3 links)")
                                          .arg(other)
                                          .arg(target, link));
    QCOMPARE(FileKit::owners(target), QStringLiteral("%1:%2 664").arg(other).arg(shared));
}


// A run apart chose F; the run that holds the place chose F too and ended.
// F is where the session is kept now: the run apart never writes there, and
// no start names it.
void TestSessionStore::chosenFolderThatBecameThePlace()
{
    const QString f = workDir->filePath(QStringLiteral("F"));
    QVERIFY(QDir().mkpath(f));
    auto first = std::unique_ptr<Run>(new Run);
    Run second;
    first->store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    second.store.chooseWorkingDirectory(f, SessionFolder(f));
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Tick).filesIn, f);
    first->store.chooseWorkingDirectory(f, SessionFolder(f));
    QCOMPARE(first->store.save(a, SessionStore::SaveKind::Claim).filesIn, f);
    QCOMPARE(QSettings().value(QStringLiteral("wd")).toString(), f);
    first.reset();
    const QString apart = second.store.save(c, SessionStore::SaveKind::Tick).filesIn;
    QVERIFY2(!apart.isEmpty() && QFileInfo(apart).canonicalFilePath() != QFileInfo(f).canonicalFilePath(),
             qPrintable(second.log.join('\n')));
    QVERIFY(holds(f, a));
    QVERIFY(holds(apart, c));
    QStringList lines;
    QVERIFY2(!KeptNotes::takeToName(ShellSandbox::dataFolder(), &lines).contains(f), qPrintable(lines.join('\n')));
}

// A run chose the folder another run autosaves into and opened the session
// there; once that run has left it, the folder takes the chooser's saves,
// and a save there of that very session is kept aside nowhere.
void TestSessionStore::sameSessionNotKeptAgain()
{
    Run first, third;
    auto second = std::unique_ptr<Run>(new Run);
    first.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    second->store.chooseWorkingDirectory(w1, SessionFolder(w1));
    first.store.save(a, SessionStore::SaveKind::Tick);
    const QString apart = second->store.save(b, SessionStore::SaveKind::Tick).filesIn;
    QVERIFY(SessionFolder::isKeptName(apart));
    third.store.chooseWorkingDirectory(apart, SessionFolder(apart));
    QVERIFY(third.store.save(b, SessionStore::SaveKind::Tick).filesIn != apart);
    second.reset();
    QCOMPARE(third.store.save(b, SessionStore::SaveKind::Tick).filesIn, apart);
    QStringList holdingB;
    for (const QString &folder : keptBelow(workDir->path()))
        if (holds(folder, b))
            holdingB << folder;
    QCOMPARE(holdingB, QStringList{apart});
}

// A folder kept aside that a start named, and whose warning was read, holds
// a run's earlier save; another run finds that very save and keeps it aside
// in the same folder. The run's later saves leave it where it is.
void TestSessionStore::namedFolderNeverDropped()
{
    Run place, other;
    place.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(place.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    const QString d = workDir->filePath(QStringLiteral("D"));
    QVERIFY(QDir().mkpath(d));
    for (const QString &name : {QStringLiteral(".qvnpb"), QStringLiteral(".qvngr"), QStringLiteral(".qvnsave")})
        QVERIFY(QFile::copy(w1 + QLatin1Char('/') + name, d + QLatin1Char('/') + name));
    const QString named = SessionFolder::keptName(d);
    QVERIFY(SessionFolder::copyAside(d, named).isEmpty());
    other.store.chooseWorkingDirectory(d, SessionFolder(d));
    QCOMPARE(other.store.save(c, SessionStore::SaveKind::Tick).filesIn, d);
    QCOMPARE(keptBelow(d), QStringList{named});
    QCOMPARE(place.store.save(b, SessionStore::SaveKind::Tick).filesIn, w1);
    QVERIFY2(QFileInfo(named).isDir(), qPrintable(place.log.join('\n')));
    QVERIFY(holds(named, a));
}

void TestSessionStore::unlockedRun_data()
{
    // "act": what happens after the run's first save where the session is
    // kept ("own": it saves again; "other's save": another run's save is
    // found there; "second start": a second run started beside it).
    QTest::addColumn<QString>("act");
    QTest::newRow("unlocked writes the place, over its own saves") << "own";
    QTest::newRow("unlocked writes over its own saves only") << "other's save";
    QTest::newRow("unlocked only when no other run was open at its start") << "second start";
}

// No lock on the place can be had, for another reason than another run's
// hold (a folder of its name): the run alone at its start writes the place
// without it, over its own saves only; any other run writes apart.
void TestSessionStore::unlockedRun()
{
    QFETCH(QString, act);
    QVERIFY(QDir().mkpath(ShellSandbox::dataFolder() + QStringLiteral("/.qvnplace")));
    Run alone;
    startRun(alone);
    QVERIFY(!alone.store.holdsPlace());
    QVERIFY(alone.store.writesPlace());
    std::unique_ptr<Run> second;
    if (act == "second start") {
        second.reset(new Run);
        startRun(*second);
        QVERIFY(!second->store.writesPlace());
    }
    const SessionStore::SaveResult first = alone.store.save(a, SessionStore::SaveKind::Tick);
    QCOMPARE(first.filesIn, w1);
    QVERIFY(!first.apart);
    QVERIFY(holds(w1, a));
    if (act == "own") {
        QCOMPARE(alone.store.save(b, SessionStore::SaveKind::Claim).filesIn, w1);
        QVERIFY(holds(w1, b));
        QCOMPARE(QSettings().value(QStringLiteral("problem")).toString(), b.problemText);
        // Its own save is no other session: nothing is kept aside.
        QVERIFY(keptBelow(workDir->path()).isEmpty());
        QVERIFY(keptBelow(ShellSandbox::dataFolder()).isEmpty());
        return;
    }
    Run &other = act == "second start" ? *second : alone;
    if (act == "other's save")
        QVERIFY(saveOfAnotherRun(w1, c, 1000));
    const SessionStore::Board &later = act == "second start" ? c : b;
    const QByteArray settingsBefore = FileKit::read(QSettings().fileName());
    for (const SessionStore::SaveKind kind : {SessionStore::SaveKind::Tick, SessionStore::SaveKind::Claim}) {
        const SessionStore::SaveResult saved = other.store.save(later, kind);
        QVERIFY2(saved.apart && SessionFolder::isKeptName(saved.filesIn), qPrintable(other.log.join('\n')));
        QVERIFY(holds(saved.filesIn, later));
        QVERIFY(!other.store.writesPlace());
    }
    QVERIFY(holds(w1, act == "second start" ? a : c));
    QCOMPARE(FileKit::read(QSettings().fileName()), settingsBefore);
}

void TestSessionStore::placeLockOnFileGone_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("a lock on .qvnplace removed is no hold") << false;
    QTest::newRow("a lock on .qvnplace replaced is no hold") << true;
}

// The run that held the place lost its lock file: another run takes the
// place at its claim, and the first writes apart from then on, over
// nothing the other wrote.
void TestSessionStore::placeLockOnFileGone()
{
    QFETCH(bool, replaced);
    Run first;
    startRun(first);
    QVERIFY(first.store.holdsPlace());
    QCOMPARE(first.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    const QString lockFile = ShellSandbox::dataFolder() + QStringLiteral("/.qvnplace");
    if (replaced) {
        QVERIFY(FileKit::write(lockFile + QStringLiteral(".new"), QByteArray()));
        QCOMPARE(::rename(QFile::encodeName(lockFile + QStringLiteral(".new")).constData(),
                          QFile::encodeName(lockFile).constData()),
                 0);
    } else {
        QVERIFY(QFile::remove(lockFile));
    }
    QVERIFY(!first.store.holdsPlace());
    Run second;
    second.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QVERIFY(second.store.holdsPlace());
    QCOMPARE(second.store.save(b, SessionStore::SaveKind::Claim).filesIn, w1);
    for (const SessionStore::SaveKind kind : {SessionStore::SaveKind::Tick, SessionStore::SaveKind::Claim}) {
        const SessionStore::SaveResult saved = first.store.save(c, kind);
        QVERIFY2(saved.apart && SessionFolder::isKeptName(saved.filesIn), qPrintable(first.log.join('\n')));
        QVERIFY(!first.store.writesPlace());
    }
    QVERIFY(holds(w1, b));
    QCOMPARE(QSettings().value(QStringLiteral("problem")).toString(), b.problemText);
}

void TestSessionStore::apartFolderRules_data()
{
    // A run holds the place (W1, session a); a run apart autosaves session b
    // in its folder X. "meanwhile": what becomes of X ("held": another run
    // holds it too; "named": a start named it); "next": a claim of the run
    // apart once the holder is gone, a tick of it (board c), or the holder
    // choosing X as working directory. "savedIn": where that save went ("W1",
    // "X", "elsewhere": a new folder); "x": what X holds then ("gone" when
    // removed); "keptB": whether a folder kept aside besides X holds b.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("savedIn");
    QTest::addColumn<QString>("x");
    QTest::addColumn<bool>("keptB");
    QTest::newRow("apart removes its own folder once the place took its save")
        << "" << "claim" << "W1" << "gone" << false;
    QTest::newRow("apart removes its own folder only while no other run holds it")
        << "held" << "claim" << "W1" << "b" << false;
    QTest::newRow("apart never writes a folder another run holds") << "held" << "tick" << "elsewhere" << "b" << false;
    QTest::newRow("named folder: no run writes into it") << "named" << "tick" << "elsewhere" << "b" << false;
    QTest::newRow("named folder: no run removes it") << "named" << "claim" << "W1" << "b" << false;
    QTest::newRow("holder keeps aside what another run left in a folder it chooses")
        << "" << "choose" << "X" << "a" << true;
    QTest::newRow("named folder: written once chosen, what it held kept aside")
        << "named" << "choose" << "X" << "a" << true;
}

void TestSessionStore::apartFolderRules()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, next);
    QFETCH(QString, savedIn);
    QFETCH(QString, x);
    QFETCH(bool, keptB);
    const QString data = ShellSandbox::dataFolder();
    auto holder = std::unique_ptr<Run>(new Run);
    Run apart;
    const QString folderX = savedBeside(*holder, apart, w1, a, b);
    QVERIFY(SessionFolder::isKeptName(folderX));
    std::unique_ptr<FolderHold> otherHold;
    if (meanwhile == "held") {
        otherHold.reset(new FolderHold(folderX));
        QVERIFY(otherHold->held());
    } else if (meanwhile == "named") {
        // As a start leaves it once its warning named the folder.
        KeptNotes::remove(data, {folderX});
        QVERIFY(KeptNotes::add(data, folderX, QStringLiteral("named"), KeptNotes::Named));
    }
    SessionStore::SaveResult saved;
    if (next == "claim") {
        holder.reset();
        saved = apart.store.save(b, SessionStore::SaveKind::Claim);
    } else if (next == "tick") {
        saved = apart.store.save(c, SessionStore::SaveKind::Tick);
    } else {
        holder->store.chooseWorkingDirectory(folderX, SessionFolder(folderX));
        saved = holder->store.save(a, SessionStore::SaveKind::Choice);
    }
    const QString told = apart.log.join('\n') + '\n' + (holder ? holder->log.join('\n') : QString());
    if (savedIn == "W1")
        QCOMPARE(saved.filesIn, w1);
    else if (savedIn == "X")
        QCOMPARE(saved.filesIn, folderX);
    else
        QVERIFY2(SessionFolder::isKeptName(saved.filesIn) && saved.filesIn != folderX, qPrintable(told));
    if (x == "gone")
        QVERIFY2(!QFileInfo::exists(folderX), qPrintable(told));
    else
        QVERIFY2(holds(folderX, x == "a" ? a : b), qPrintable(told));
    QStringList holdingB;
    for (const QString &folder : keptBelow(workDir->path()) + keptBelow(data))
        if (folder != folderX && holds(folder, b))
            holdingB << folder;
    QCOMPARE(holdingB.size(), keptB ? 1 : 0);
}

// A start that takes the place while another live run holds the folder its
// files are in (one that wrote there without the lock, or whose lock file
// went) settles nothing there: its first save keeps what that folder holds
// aside first.
void TestSessionStore::startBesideRunHoldingPlaceFolder()
{
    QVERIFY(saveOfAnotherRun(w1, c, 5));
    const FolderHold other(w1);
    QVERIFY(other.held());
    Run run;
    startRun(run);
    QVERIFY(run.store.holdsPlace());
    QCOMPARE(run.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    QVERIFY(holds(w1, a));
    const QStringList kept = keptBelow(w1);
    QCOMPARE(kept.size(), 1);
    QVERIFY(holds(kept.first(), c));
    QCOMPARE(KeptNotes::state(ShellSandbox::dataFolder(), kept.first()), KeptNotes::Kept);
}

void TestSessionStore::keptOwnSaveGoesByStamp_data()
{
    QTest::addColumn<bool>("lockElsewhere");
    QTest::newRow("the claim has the copies' lock") << false;
    // Held by another run for as long as a claim waits: a start that names
    // folders meanwhile holds that lock, and may be naming it.
    QTest::newRow("the claim goes without the copies' lock") << true;
}

// The run that holds the place chose the folder a run apart autosaves in,
// keeping the apart run's save aside first. Once the apart run's claim
// saves the session where it is kept, that folder kept aside goes: it holds
// an earlier save of its own, by stamp; only a save that has the copies'
// lock removes it. A folder kept aside that holds the same session saved by
// another run stays.
void TestSessionStore::keptOwnSaveGoesByStamp()
{
    QFETCH(bool, lockElsewhere);
    const QString data = ShellSandbox::dataFolder();
    auto holder = std::unique_ptr<Run>(new Run);
    Run apart;
    const QString folderX = savedBeside(*holder, apart, w1, a, b);
    QVERIFY(SessionFolder::isKeptName(folderX));
    holder->store.chooseWorkingDirectory(folderX, SessionFolder(folderX));
    QCOMPARE(holder->store.save(a, SessionStore::SaveKind::Choice).filesIn, folderX);
    const QStringList keptOfApart = KeptNotes::kept(data);
    QCOMPARE(keptOfApart.size(), 1);
    QVERIFY(holds(keptOfApart.first(), b));
    const QString others = SessionFolder::keptName(w1);
    QVERIFY(QDir().mkpath(others));
    QVERIFY(saveOfAnotherRun(others, b, 7));
    QVERIFY(KeptNotes::add(data, others, QStringLiteral("another run's save")));
    holder.reset();
    {
        const std::unique_ptr<SessionLock> elsewhere(lockElsewhere ? new SessionLock(data, 0) : nullptr);
        QCOMPARE(apart.store.save(b, SessionStore::SaveKind::Claim).filesIn, w1);
        QCOMPARE(apart.store.lockHad(), !lockElsewhere);
        QVERIFY2(QFileInfo(keptOfApart.first()).isDir() == lockElsewhere, qPrintable(apart.log.join('\n')));
    }
    if (lockElsewhere)
        QCOMPARE(apart.store.save(b, SessionStore::SaveKind::Tick).filesIn, w1);
    QVERIFY2(!QFileInfo::exists(keptOfApart.first()), qPrintable(apart.log.join('\n')));
    QVERIFY(holds(others, b));
    QCOMPARE(KeptNotes::state(data, others), KeptNotes::Kept);
}

// The folder where the session is kept is never named by a start, whatever
// the list of folders kept aside says of it (a run apart chose it and
// ended); its line goes. Another folder listed, that no run holds, is named.
void TestSessionStore::startNamesNeverThePlace()
{
    const QString data = ShellSandbox::dataFolder();
    const QString other = SessionFolder::keptName(workDir->path());
    QVERIFY(QDir().mkpath(other));
    QVERIFY(saveOfAnotherRun(w1, b, 3));
    QVERIFY(saveOfAnotherRun(other, c, 4));
    for (const QString &folder : {w1, other})
        QVERIFY(KeptNotes::add(data, folder, QStringLiteral("a run apart's session"), KeptNotes::Open));
    Run run;
    QCOMPARE(startRun(run), QStringList{other});
    QCOMPARE(KeptNotes::state(data, w1), KeptNotes::Absent);
    QCOMPARE(KeptNotes::state(data, other), KeptNotes::Named);
}

// A start beside the run that holds the place writes no preference, even
// one the files kept while the settings could not: the holder's newer
// choice stands.
void TestSessionStore::startApartWritesNoPreference()
{
    Run holder;
    startRun(holder);
    QVERIFY(holder.store.holdsPlace());
    QCOMPARE(holder.store.save(a, SessionStore::SaveKind::Claim).filesIn, w1);
    // A later save of the holder's that the settings did not take (their
    // lock held by a stopped run): its side file holds the older preference.
    QVERIFY(SessionFolder::writeSide(ShellSandbox::dataFolder(), holder.store.counter() + 5, false, w1, {}));
    holder.store.chooseReload(true);
    QVERIFY(holder.store.syncSettings().isEmpty());
    const QByteArray before = FileKit::read(QSettings().fileName());
    {
        Run second;
        startRun(second);
        QVERIFY(!second.store.writesPlace());
        second.settings.sync();
    }
    QCOMPARE(QString::fromUtf8(FileKit::read(QSettings().fileName())), QString::fromUtf8(before));
}

// The holder chooses the folder a run apart autosaves into: from the choice
// on, that run writes there no more, so its save between the choice and the
// holder's first save there is in a folder of its own, not written over.
void TestSessionStore::choiceHeldBeforeItsSave()
{
    const QString f = workDir->filePath(QStringLiteral("F"));
    QVERIFY(QDir().mkpath(f));
    Run holder;
    auto apart = std::unique_ptr<Run>(new Run);
    holder.store.chooseWorkingDirectory(w1, SessionFolder(w1));
    QCOMPARE(holder.store.save(a, SessionStore::SaveKind::Tick).filesIn, w1);
    apart->store.chooseWorkingDirectory(f, SessionFolder(f));
    QCOMPARE(apart->store.save(b, SessionStore::SaveKind::Tick).filesIn, f);
    holder.store.chooseWorkingDirectory(f, SessionFolder(f));
    const QString cIn = apart->store.save(c, SessionStore::SaveKind::Tick).filesIn;
    QVERIFY2(!cIn.isEmpty() && QFileInfo(cIn).canonicalFilePath() != QFileInfo(f).canonicalFilePath(),
             qPrintable(apart->log.join('\n')));
    apart.reset();
    QCOMPARE(holder.store.save(a, SessionStore::SaveKind::Choice).filesIn, f);
    QVERIFY(holds(cIn, c));
    QVERIFY(holds(f, a));
    QStringList holdingB;
    for (const QString &folder : keptBelow(workDir->path()))
        if (holds(folder, b))
            holdingB << folder;
    QCOMPARE(holdingB.size(), 1);
}

QTEST_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"
