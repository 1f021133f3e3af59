/*
 * Runs the real file dialogs as root and checks which user owns each folder and file they leave on
 * disk. A data row is a script of steps: the test body makes a project folder and opens a dialog,
 * which blocks in its own event loop while a polling timer takes at most one step per tick. Once
 * the dialog returns, a chosen file is written and the owners are read back. initTestCase has to
 * succeed first, because it makes the home folder and sets the configuration path the rows share.
 */
#include "common/dialogmade.h"
#include "common/dialogseam.h"
#include "common/safewrite.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// A run as root with a researcher's home (sudo -E): the real file dialogs,
// shown without a test handler, make folders and their state file in the
// researcher's folders, and leave them the researcher's; what was there
// before, and what is made in root's own folders, stays as it was.
class TestDialogMade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void madeFoldersGiven_data();
    void madeFoldersGiven();

private:
    // Removed with everything in it when the test object is destroyed, so the rows share one tree
    // and none cleans up after itself.
    QTemporaryDir base;
    QString home;
};

namespace {
// lchown takes the number as it is, so no account of that id has to exist; it only has to differ
// from root's 0.
constexpr uid_t researcher = 65534;

bool chownPath(const QString &path, uid_t user)
{
    // The same number serves as user and group. A symbolic link would itself change owner, not the
    // file it points to.
    return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
}

// The owner of `path`, -1 when it is missing.
long ownerOf(const QString &path)
{
    struct stat s = {};
    // The -1 equals neither 0 nor the researcher's id, so a missing path fails the owner
    // comparison instead of passing by chance.
    return ::lstat(QFile::encodeName(path).constData(), &s) == 0 ? long(s.st_uid) : -1;
}
} // namespace

void TestDialogMade::initTestCase()
{
    // A skip here skips the data rows too, so none of them runs with an owner change that the
    // system would refuse.
    if (::geteuid() != 0)
        QSKIP("only a run as root gives files away");
    QVERIFY(base.isValid());
    home = base.filePath(QStringLiteral("alice"));
    QVERIFY(QDir().mkpath(home));
    // Both folders were just made by root, so they have to be handed over before they can stand
    // for a researcher's home.
    QVERIFY(chownPath(base.path(), researcher) && chownPath(home, researcher));
    // QTemporaryDir opens its folder to the owner alone; 0755 lets other users read and pass
    // through it.
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    // The researcher's configuration folder, not made yet.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    // The owner checks at the end of each row look at this path, so it must follow the variable
    // set above and not root's own home.
    QCOMPARE(DialogMade::stateFile(), home + QStringLiteral("/.config/QtProject.conf"));
}

void TestDialogMade::madeFoldersGiven_data()
{
    QTest::addColumn<QString>("kind");      // the dialog: save, open, folder
    QTest::addColumn<QStringList>("steps"); // new, enter:<folder>, rename:<from>:<to>, save:<name>, cancel
    QTest::addColumn<QStringList>("owners"); // <path in the project>=<researcher|root>
    // The typed name has no suffix; the save filter *.txt turns energy into energy.txt, which is
    // the file whose owner is checked.
    QTest::newRow("new folder, a file saved in it")
        << "save" << QStringList{"new", "enter:New Folder", "save:energy"}
        << QStringList{"New Folder=researcher", "New Folder/energy.txt=researcher", "old=root"};
    QTest::newRow("a folder in a new folder")
        << "save" << QStringList{"new", "enter:New Folder", "new", "enter:New Folder", "save:x"}
        << QStringList{"New Folder=researcher", "New Folder/New Folder=researcher",
                       "New Folder/New Folder/x.txt=researcher"};
    QTest::newRow("a new folder renamed")
        << "save" << QStringList{"new", "rename:New Folder:runs", "enter:runs", "save:x"}
        << QStringList{"runs=researcher", "runs/x.txt=researcher"};
    // A rename keeps the owner, so older must still be root's, while the folder made next to it in
    // the same session is given away.
    QTest::newRow("root's folder renamed stays root's")
        << "save" << QStringList{"rename:old:older", "new", "cancel"}
        << QStringList{"older=root", "New Folder=researcher"};
    // The parent decides: old belongs to root, so the folder made inside it stays root's although
    // the project around it is the researcher's.
    QTest::newRow("made in root's folder")
        << "save" << QStringList{"enter:old", "new", "cancel"} << QStringList{"old=root", "old/New Folder=root"};
    QTest::newRow("open dialog") << "open" << QStringList{"new", "enter:New Folder", "new", "cancel"}
                                 << QStringList{"New Folder=researcher", "New Folder/New Folder=researcher"};
    QTest::newRow("folder dialog") << "folder" << QStringList{"new", "rename:New Folder:wd", "cancel"}
                                   << QStringList{"wd=researcher", "old=root"};
}

void TestDialogMade::madeFoldersGiven()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, owners);
    // Each row gets its own project, such as alice/open-dialog, so the first folder made there
    // finds the name New Folder free.
    const QString project = home + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    // Only the project is handed over below; old stays root's and stands for a folder that was
    // there before the dialog.
    QVERIFY(QDir().mkpath(project + QStringLiteral("/old")));
    QVERIFY(chownPath(project, researcher));
    const QString state = DialogMade::stateFile();
    // Left root's by an earlier run: the dialog's rewrite gives it.
    if (QFileInfo::exists(state))
        QVERIFY(chownPath(state, 0));

    QStringList problems;
    // True while an accept is queued, so that ticks in between take no further step.
    bool busy = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        // Null until the dialog is up; such a tick returns without using a step.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (busy || !dialog)
            return;
        // Without this reject a script that ends too early would leave the blocked call waiting
        // for good.
        if (steps.isEmpty()) {
            problems << QStringLiteral("the dialog still shows");
            dialog->reject();
            return;
        }
        const QStringList step = steps.takeFirst().split(QLatin1Char(':'));
        // This kind is the step's verb and hides the outer one, which names the dialog.
        const QString kind = step.value(0);
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (kind == QLatin1String("new")) {
            auto *button = dialog->findChild<QToolButton *>(QStringLiteral("newFolderButton"));
            if (button)
                button->click();
            else
                problems << QStringLiteral("no New Folder button");
        } else if (kind == QLatin1String("enter")) {
            // The name is taken from the folder now shown, so entering New Folder twice goes two
            // levels down.
            dialog->setDirectory(dialog->directory().filePath(step.value(1)));
        } else if (kind == QLatin1String("rename")) {
            // A new folder's name is typed over in the editor it opens
            // with; another's goes to the model as that editor's would.
            QLineEdit *editor = nullptr;
            for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
                for (QLineEdit *field : view->viewport()->findChildren<QLineEdit *>())
                    if (field->isVisible() && field->text() == step.value(1))
                        editor = field;
            if (editor) {
                editor->setText(step.value(2));
                // Return commits the editor as a user would; setting the text alone would not
                // rename the folder.
                QTest::keyClick(editor, Qt::Key_Return);
            } else {
                // A path the model does not know gives an invalid index, setData then returns
                // false and the step is noted as a problem.
                const QModelIndex at = model ? model->index(dialog->directory().filePath(step.value(1))) : QModelIndex();
                if (!model || !model->setData(at, step.value(2)))
                    problems << QStringLiteral("not renamed: ") + step.value(1);
            }
        } else if (kind == QLatin1String("save")) {
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                field->setText(step.value(1));
            busy = true;
            // Queued so that accept, and any window it opens, runs after this tick has returned.
            QTimer::singleShot(0, dialog, [&busy, dialog] {
                busy = false;
                QMetaObject::invokeMethod(dialog, "accept");
            });
        } else {
            dialog->reject();
        }
    });
    poll.start();
    // Blocks until the dialog closes, which keeps the locals captured by reference alive for the
    // timer. A kind other than open or folder gets the save dialog.
    const QString chosen =
        kind == QLatin1String("open")     ? DialogSeam::getOpenFileName(nullptr, QStringLiteral("Open"), project, QStringLiteral("*.txt"))
        : kind == QLatin1String("folder") ? DialogSeam::getExistingDirectory(nullptr, QStringLiteral("Folder"), project)
                                          : DialogSeam::getSaveFileName(nullptr, QStringLiteral("Save as"), project,
                                                                        QStringLiteral("*.txt"));
    poll.stop();
    // Problems are gathered and checked here because a QVERIFY inside the lambda would leave only
    // the lambda, not the test.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(steps.isEmpty(), qPrintable(QStringLiteral("steps left: ") + steps.join(QLatin1String(", "))));
    // A cancelled dialog gives an empty name, and then only the folders are checked.
    if (!chosen.isEmpty())
        QVERIFY(SafeWrite::write(chosen, "0 1\n"));

    for (const QString &entry : owners) {
        // For old=root the path is old and the wanted owner 0; for wd=researcher they are wd and
        // 65534.
        const QString path = entry.section(QLatin1Char('='), 0, 0);
        const long wanted = entry.section(QLatin1Char('='), 1) == QLatin1String("root") ? 0 : long(researcher);
        // The path is part of both strings, so a failure names the entry that has the wrong owner.
        QCOMPARE(QString("%1 %2").arg(path).arg(ownerOf(project + QLatin1Char('/') + path)),
                 QString("%1 %2").arg(path).arg(wanted));
    }
    // Holds for cancelled rows too: the state file and its folder must be the researcher's after
    // any dialog, even when the file was set back to root above.
    QCOMPARE(ownerOf(QFileInfo(state).path()), long(researcher));
    QCOMPARE(ownerOf(state), long(researcher));
}

QTEST_MAIN(TestDialogMade)
#include "tst_dialogmade.moc"
