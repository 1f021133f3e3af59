#include "shell/stalefiles.h"

#include "filekit.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Files writes cut short by a kill leave behind: a lock no living process
// holds.
class TestStaleFiles : public QObject
{
    Q_OBJECT
private slots:
    void clearLock_data();
    void clearLock();
};

void TestStaleFiles::clearLock_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("empty") << "nothing" << true;
    QTest::newRow("no process id") << "no process id" << true;
    QTest::newRow("a process that is gone") << "gone" << true;
    QTest::newRow("a living process that holds no lock on it") << "living" << false;
    QTest::newRow("a process of another host") << "other host" << false;
    QTest::newRow("held by a living lock") << "locked" << false;
}

// A lock file is removed only when no living process holds it.
void TestStaleFiles::clearLock()
{
    QFETCH(QString, holder);
    QFETCH(bool, cleared);
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf.lock");
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    QByteArray text;
    QLockFile held(path);
    if (holder == "no process id") {
        text = "\nquelvan\n" + host + "\n";
    } else if (holder == "gone") {
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(gone.waitForStarted());
        text = QByteArray::number(gone.processId()) + "\nsleep\n" + host + "\n";
        gone.kill();
        QVERIFY(gone.waitForFinished());
    } else if (holder == "living") {
        text = QByteArray::number(qint64(::getpid())) + "\nquelvan\n" + host + "\n";
    } else if (holder == "other host") {
        text = "1\nquelvan\nanother-host.invalid\n";
    }
    if (holder == "locked")
        QVERIFY(held.tryLock(0));
    else
        QVERIFY(FileKit::write(path, text));
    QCOMPARE(StaleFiles::clearLock(path), cleared);
    QCOMPARE(QFileInfo::exists(path), !cleared);
    // Cleared, it is taken at once.
    if (cleared)
        QVERIFY(QLockFile(path).tryLock(0));
}

QTEST_MAIN(TestStaleFiles)
#include "tst_stalefiles.moc"
