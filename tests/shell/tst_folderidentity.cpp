#include "shell/folderidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A tree to spell folders in: A and A/B, links L (to the root's A), M (to
// A/B), N (to the root: a loop back), and Z, which does not exist.
struct Tree {
    QTemporaryDir root;
    QString at(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }
    bool make()
    {
        return root.isValid() && QDir().mkpath(at("A/B")) && QDir().mkpath(at("C"))
               && QFile::link(at("A"), at("L")) && QFile::link(at("A/B"), at("M")) && QFile::link(root.path(), at("N"));
    }
};
} // namespace

// One folder however its path is spelled, and two folders told apart.
class TestFolderIdentity : public QObject
{
    Q_OBJECT
private slots:
    void spellings_data();
    void spellings();
    void randomSpellings();
};

void TestFolderIdentity::spellings_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("the same path") << "A/B" << "A/B" << true;
    QTest::newRow("a link to the parent") << "A/B" << "L/B" << true;
    QTest::newRow("a link to the folder itself") << "A/B" << "M" << true;
    QTest::newRow("a link to the folder, with a slash after it") << "M/" << "A/B" << true;
    QTest::newRow("dot-dot and dot") << "A/B" << "C/../A/./B" << true;
    QTest::newRow("a link back to the root on the way") << "N/N/A/B" << "M" << true;
    QTest::newRow("a parent and its child") << "A" << "A/B" << false;
    QTest::newRow("a link to the parent is not the child") << "L" << "M" << false;
    QTest::newRow("two folders side by side") << "A" << "C" << false;
    QTest::newRow("a missing folder spelled through a link") << "A/Z" << "L/Z" << true;
    QTest::newRow("two missing folders") << "A/Z" << "C/Z" << false;
    QTest::newRow("a missing folder and one that exists") << "A/Z" << "A/B" << false;
    QTest::newRow("no path") << "" << "A" << false;
    QTest::newRow("no path twice") << "" << "" << false;
}

void TestFolderIdentity::spellings()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    Tree tree;
    QVERIFY(tree.make());
    const QString first = a.isEmpty() ? a : tree.at(a);
    const QString second = b.isEmpty() ? b : tree.at(b);
    QCOMPARE(FolderIdentity::same(first, second), same);
    QCOMPARE(FolderIdentity::same(second, first), same);
}

// Paths drawn at random through the tree's folders, links, dots and
// dot-dots, compared against where the system itself resolves them.
void TestFolderIdentity::randomSpellings()
{
    Tree tree;
    QVERIFY(tree.make());
    const QStringList steps{"A", "B", "C", "L", "M", "N", ".", "..", "Z"};
    QRandomGenerator rng(20261220);
    const auto draw = [&] {
        QStringList parts;
        for (int n = 1 + rng.bounded(5); n > 0; --n)
            parts << steps.at(rng.bounded(steps.size()));
        return tree.at(parts.join(QLatin1Char('/')));
    };
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const QString a = draw();
        const QString b = draw();
        const QString canonicalA = QFileInfo(a).canonicalFilePath();
        const QString canonicalB = QFileInfo(b).canonicalFilePath();
        // The reference resolves paths that exist alone.
        if (canonicalA.isEmpty() || canonicalB.isEmpty()) {
            if (canonicalA.isEmpty() != canonicalB.isEmpty())
                QVERIFY2(!FolderIdentity::same(a, b), qPrintable(a + " " + b));
            continue;
        }
        ++compared;
        QVERIFY2(FolderIdentity::same(a, b) == (canonicalA == canonicalB), qPrintable(a + " " + b));
    }
    QVERIFY(compared > 1000);
}

QTEST_GUILESS_MAIN(TestFolderIdentity)
#include "tst_folderidentity.moc"
