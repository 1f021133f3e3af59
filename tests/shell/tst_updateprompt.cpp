/*
 * Checks how an update prompt turns an announced file name into a question and, on Yes, into a
 * saved download. Each case calls slot_new_version_available directly and reads what a
 * DialogRecorder noted, with the answers queued beforehand. The cases share the noAskUpdate
 * setting, so its state when one case ends matters to the next.
 */
#include "shell/updateprompt.h"

#include "dialogrecorder.h"
#include "hanglimit.h"
#include "httpstestserver.h"
#include "stderrcapture.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestUpdatePrompt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void questionText();
    void askedAndDeclined();
    void ignoreUpdatesSuppresses();
    void refusedNameAsksNothing_data();
    void refusedNameAsksNothing();
    void yesDownloadsAndSaves();
};

void TestUpdatePrompt::initTestCase()
{
    // The names come first because a default QSettings picks its storage from them. Clearing it
    // drops a noAskUpdate left by an earlier run, which would silence the questions expected
    // below.
    QCoreApplication::setOrganizationName("QuelvanTest");
    QCoreApplication::setApplicationName("tst_updateprompt");
    QSettings().clear();
}

void TestUpdatePrompt::questionText()
{
    // Pins the wording literally, so askedAndDeclined can use questionText itself as the expected
    // text.
    QCOMPARE(UpdatePrompt::questionText("quelvan-3.3.tar.gz"),
             QString("A new version of QVN is available : quelvan-3.3.tar.gz\nDo you want to download the new version?\n\n"
                     " Check \"Ignore updates\" in the preferences tab from the inspector to avoid this message."));
}

void TestUpdatePrompt::askedAndDeclined()
{
    QNetworkAccessManager manager;
    QWidget parent;
    UpdatePrompt prompt(&manager, &parent, UpdateSite("https://127.0.0.1:1/u/"));
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::No);
    prompt.slot_new_version_available("quelvan-3.3.tar.gz");
    // Runs the event loop so that a request started despite the No could finish and be counted by
    // the spy.
    QTest::qWait(50);
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogSeam::Request q = dialogs.requests.first();
    QCOMPARE(q.kind, DialogSeam::Question);
    QCOMPARE(q.title, QString("New Version"));
    QCOMPARE(q.text, UpdatePrompt::questionText("quelvan-3.3.tar.gz"));
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(finished.count(), 0);
}

// The switch follows "noAskUpdate" both ways and survives a new prompt.
void TestUpdatePrompt::ignoreUpdatesSuppresses()
{
    QNetworkAccessManager manager;
    const UpdateSite site("https://127.0.0.1:1/u/");
    DialogRecorder dialogs;
    // Used only by the last call, since the two before it must ask nothing.
    dialogs.queueButton(QMessageBox::No);
    {
        // The scope destroys this prompt before the next is built, so the switch can reach the
        // second one only through the stored setting.
        UpdatePrompt prompt(&manager, nullptr, site);
        QVERIFY(!prompt.askSuppressed());
        prompt.slot_set_ask_update(true);
        QCOMPARE(QSettings().value("noAskUpdate").toBool(), true);
        prompt.slot_new_version_available("quelvan-3.3.tar.gz");
        QVERIFY(dialogs.requests.isEmpty());
    }
    UpdatePrompt again(&manager, nullptr, site);
    QVERIFY(again.askSuppressed());
    again.slot_new_version_available("quelvan-3.3.tar.gz");
    QVERIFY(dialogs.requests.isEmpty());
    // Also leaves the setting off for the cases that follow; yesDownloadsAndSaves needs its
    // question asked.
    again.slot_set_ask_update(false);
    QCOMPARE(QSettings().value("noAskUpdate").toBool(), false);
    again.slot_new_version_available("quelvan-3.3.tar.gz");
    QCOMPARE(dialogs.requests.size(), 1);
}

void TestUpdatePrompt::refusedNameAsksNothing_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    // The directory is the one askedAndDeclined gets a question with, so here the name alone
    // causes the refusal.
    QTest::newRow("parent") << "https://127.0.0.1:1/u/" << "../quelvan.tar.gz";
    QTest::newRow("line end") << "https://127.0.0.1:1/u/" << "quelvan.tar.gz\n";
    QTest::newRow("no directory") << "" << "quelvan.tar.gz";
    QTest::newRow("http directory") << "http://127.0.0.1:1/u/" << "quelvan.tar.gz";
}

void TestUpdatePrompt::refusedNameAsksNothing()
{
    QFETCH(QString, dir);
    QFETCH(QString, name);
    QNetworkAccessManager manager;
    UpdatePrompt prompt(&manager, nullptr, UpdateSite(dir));
    DialogRecorder dialogs;
    const QByteArray err = captureStderr([&] { prompt.slot_new_version_available(name); });
    QVERIFY(dialogs.requests.isEmpty());
    // No dialog alone would also fit a suppressed prompt; the message shows that the name or
    // directory was turned down.
    QVERIFY(err.contains("refused"));
}

void TestUpdatePrompt::yesDownloadsAndSaves()
{
    HttpsTestServer server;
    QVN_START_HTTPS_SERVER(server);
    server.put("u/quelvan-3.3.tar.gz", "release bytes");
    QNetworkAccessManager manager;
    // The port is known only at run time, so the server has to be started first.
    UpdatePrompt prompt(&manager, nullptr, UpdateSite(QStringLiteral("https://127.0.0.1:%1/u/").arg(server.port(HttpsTestServer::Good))));
    prompt.setCaCertificates(server.caCertificates());
    QTemporaryDir target;
    DialogRecorder dialogs;
    // Answers are queued in the order of the dialogs: Yes to the question, then the path to save
    // to, which makes the two requests counted below.
    dialogs.queueButton(QMessageBox::Yes);
    dialogs.queueFileName(target.filePath("saved.tar.gz"));
    prompt.slot_new_version_available("quelvan-3.3.tar.gz");
    // The download needs the event loop, so the file is polled for instead of expected when the
    // slot returns.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target.filePath("saved.tar.gz")), HangLimit::ms);
    QFile saved(target.filePath("saved.tar.gz"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("release bytes"));
    // The name is appended to the directory's path, /u/, and fetched exactly once.
    QCOMPARE(server.requests(), QStringList{"/u/quelvan-3.3.tar.gz"});
    QCOMPARE(dialogs.requests.size(), 2);
    QTest::qWait(50);
}

QTEST_MAIN(TestUpdatePrompt)
#include "tst_updateprompt.moc"
