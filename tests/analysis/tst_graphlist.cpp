/*
 * Checks that graph strings written as a list come out as exact bytes, one graph per line, in the
 * plain and the g6 form. The path overloads write into a temporary directory that each test makes
 * for itself, and the file is read back whole. The device overloads write to a memory buffer, and
 * failures show only as a false return.
 */
#include "analysis/graphlist.h"
#include "analysiskit.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

class TestGraphList : public QObject
{
    Q_OBJECT
private slots:
    void qvnLines();
    void g6Lines();
    void emptyList();
    void failureKeepsOldFile();
    void deviceLines();
};

void TestGraphList::qvnLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dqvn3");
    QVERIFY(GraphList::writeQvn(path, {"3 101", "1 ", "2 1"}));
    QCOMPARE(AnalysisKit::readFile(path), QByteArray("3 101\n1 \n2 1\n"));
}

void TestGraphList::g6Lines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.g6");
    // In g6, 63 is added to the order and to each group of six edge bits, padded with zeros: "3
    // 110" gives 66 and 48 + 63 = 111, "Bo". The unreadable entry yields no line, and the call
    // still succeeds.
    QVERIFY(GraphList::writeG6(path, {"3 111", "0 ", "1 ", "2 1", "not a graph", "3 110"}));
    QCOMPARE(AnalysisKit::readFile(path), QByteArray("Bw\n?\n@\nA_\nBo\n"));
}

void TestGraphList::emptyList()
{
    QTemporaryDir dir;
    for (bool g6 : {false, true}) {
        const QString path = dir.filePath(g6 ? "e.g6" : "e.dqvn3");
        QVERIFY(g6 ? GraphList::writeG6(path, {}) : GraphList::writeQvn(path, {}));
        QFileInfo info(path);
        QVERIFY(info.exists());
        QCOMPARE(info.size(), qint64(0));
    }
}

void TestGraphList::failureKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(!GraphList::writeQvn(QString(), {"2 1"}));
    QVERIFY(!GraphList::writeG6(dir.filePath("no/such/dir.g6"), {"2 1"}));
    const QString path = dir.filePath("ro.dqvn3");
    QVERIFY(GraphList::writeQvn(path, {"2 1"}));
    // The file itself stays writable; only new directory entries are barred. A privileged user
    // passes even that, so the old content is compared only after a refusal.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool refused = !GraphList::writeQvn(path, {"3 000"});
    // Restored before the comparison, because a failing QCOMPARE returns at once and the directory
    // could not then be emptied.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (refused)
        QCOMPARE(AnalysisKit::readFile(path), QByteArray("2 1\n"));
}

// The same lines to a device; a write that falls short is reported.
void TestGraphList::deviceLines()
{
    QByteArray bytes;
    QBuffer out(&bytes);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(GraphList::writeQvn(out, {"3 101", "1 "}));
    QVERIFY(GraphList::writeG6(out, {"3 111", "not a graph", "2 1"}));
    QCOMPARE(bytes, QByteArray("3 101\n1 \nBw\nA_\n"));
    // Never opened, so every write to it fails.
    QBuffer closed;
    QVERIFY(!GraphList::writeQvn(closed, {"2 1"}));
    QVERIFY(!GraphList::writeG6(closed, {"2 1"}));
}

QTEST_GUILESS_MAIN(TestGraphList)
#include "tst_graphlist.moc"
