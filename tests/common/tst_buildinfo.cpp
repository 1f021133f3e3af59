/*
 * Checks how a version's three parts become one release number, then takes the shown version text
 * apart and runs its parts through the same function, so that both must agree. The form of the
 * build date is checked on its own.
 */
#include "common/buildinfo.h"

#include <QRegularExpression>
#include <QtTest>

class TestBuildInfo : public QObject
{
    Q_OBJECT
private slots:
    void releaseNumber_data();
    void releaseNumber();
    void oneVersion();
    void buildDate();
};

void TestBuildInfo::releaseNumber_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("number");
    // Minor and patch take two digits each and trailing zeros go: 3.2.10 gives 3.0210, cut to
    // 3.021, while 3.2.1 gives 3.0201.
    QTest::newRow("3.2.10") << 3 << 2 << 10 << "3.021";
    QTest::newRow("3.2.1") << 3 << 2 << 1 << "3.0201";
    QTest::newRow("3.0.0 drops the zeros") << 3 << 0 << 0 << "3";
    QTest::newRow("two-digit minor") << 4 << 10 << 5 << "4.1005";
    QTest::newRow("six digits") << 12 << 34 << 56 << "12.3456";
}

void TestBuildInfo::releaseNumber()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, number);
    QCOMPARE(qvnReleaseNumber(major, minor, patch), number);
}

// The release number the update check sends is the one of the version shown.
void TestBuildInfo::oneVersion()
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$")).match(qvnVersionText());
    // Checked first, since captures without a match would all read as 0.
    QVERIFY2(m.hasMatch(), qPrintable(qvnVersionText()));
    QCOMPARE(qvnReleaseNumber(), qvnReleaseNumber(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
}

// The compiler's own form, "Mmm dd yyyy" with the day padded by a blank.
void TestBuildInfo::buildDate()
{
    // A day below 10 follows two blanks; one padded with a zero fails.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 123]\\d \\d{4}$")).match(qvnBuildDate()).hasMatch(),
             qPrintable(qvnBuildDate()));
}

QTEST_GUILESS_MAIN(TestBuildInfo)
#include "tst_buildinfo.moc"
