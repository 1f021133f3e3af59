/*
 * Checks how an UpdateSite turns a base directory and a file name into URLs, and which directories
 * and names it refuses. Each slot with a _data() twin runs once per row of that table, on a fresh
 * UpdateSite. A refusal shows up as an invalid QUrl, so the tests compare URL validity as well as
 * the predicates. Stored settings matter to emptyByDefault() alone, and initTestCase() must have
 * set the names they are filed under before it runs.
 */
#include "shell/updatesite.h"

#include <QSettings>
#include <QSslConfiguration>
#include <QtTest>

class TestUpdateSite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checkUrl();
    void refusedDirectories_data();
    void refusedDirectories();
    void names_data();
    void names();
    void emptyByDefault();
    void request();
};

void TestUpdateSite::initTestCase()
{
    QCoreApplication::setOrganizationName("QuelvanTest");
    QCoreApplication::setApplicationName("tst_updatesite");
}

void TestUpdateSite::checkUrl()
{
    const UpdateSite site("https://127.0.0.1:4443/qvn/");
    QVERIFY(site.isValid());
    QCOMPARE(site.checkUrl().toString(), QString("https://127.0.0.1:4443/qvn/new_version_3_2.php?current=3.021&os=LINUX"));
    QCOMPARE(site.downloadUrl("quelvan-3.3.tar.gz").toString(), QString("https://127.0.0.1:4443/qvn/quelvan-3.3.tar.gz"));
}

void TestUpdateSite::refusedDirectories_data()
{
    QTest::addColumn<QString>("dir");
    QTest::newRow("empty") << "";
    QTest::newRow("http") << "http://127.0.0.1/qvn/";
    QTest::newRow("ftp") << "ftp://127.0.0.1/qvn/";
    QTest::newRow("file") << "file:///tmp/";
    QTest::newRow("no slash at end") << "https://127.0.0.1/qvn";
    QTest::newRow("credentials") << "https://user:pw@127.0.0.1/qvn/";
    QTest::newRow("query") << "https://127.0.0.1/qvn/?a=b";
    QTest::newRow("fragment") << "https://127.0.0.1/qvn/#top";
    // Scheme and closing slash are right here, so the empty host is the one thing that can cause
    // the refusal.
    QTest::newRow("no host") << "https:///qvn/";
    QTest::newRow("relative") << "qvn/";
}

void TestUpdateSite::refusedDirectories()
{
    QFETCH(QString, dir);
    const UpdateSite site(dir);
    QVERIFY(!site.isValid());
    QCOMPARE(site.isConfigured(), !dir.isEmpty());
    QVERIFY(!site.checkUrl().isValid());
    QVERIFY(!site.downloadUrl("quelvan.tar.gz").isValid());
}

void TestUpdateSite::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("release") << "quelvan-3.2.11_x86.tar.gz" << true;
    QTest::newRow("two letters") << "Qv" << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("parent") << "../quelvan" << false;
    QTest::newRow("dots alone") << ".." << false;
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("question mark") << "a?b" << false;
    QTest::newRow("hash") << "a#b" << false;
    // "%2f" is an encoded slash, so a name without a literal slash could still point into another
    // directory once decoded.
    QTest::newRow("percent") << "a%2fb" << false;
    QTest::newRow("colon") << "https:x" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("line end inside") << "a\nb" << false;
    QTest::newRow("non ascii") << QString::fromUtf8("qu\xc3\xa9lvan") << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("too long") << QString(256, 'a') << false;
}

void TestUpdateSite::names()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(UpdateSite::isSafeFileName(name), safe);
    const QUrl url = UpdateSite("https://example.org/dl/").downloadUrl(name);
    QCOMPARE(url.isValid(), safe);
    if (safe)
        QCOMPARE(url.toString(), "https://example.org/dl/" + name);
}

// No maker address is built in: without the settings key nothing is valid.
void TestUpdateSite::emptyByDefault()
{
    // Removed up front too, because a failing QCOMPARE below returns before the last remove() and
    // leaves the key for the next run.
    QSettings().remove(UpdateSite::settingsKey());
    QVERIFY(!UpdateSite::fromSettings().isConfigured());
    QVERIFY(!UpdateSite::fromSettings().checkUrl().isValid());
    QSettings().setValue(UpdateSite::settingsKey(), "https://127.0.0.1:8443/u/");
    QCOMPARE(UpdateSite::fromSettings().checkUrl().host(), QString("127.0.0.1"));
    QSettings().remove(UpdateSite::settingsKey());
}

void TestUpdateSite::request()
{
    const QList<QSslCertificate> none;
    const QNetworkRequest plain = UpdateSite::request(QUrl("https://127.0.0.1/x"), none, 1234);
    QCOMPARE(plain.sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
    // An empty certificate list must leave the default authorities in place, not replace them with
    // none.
    QCOMPARE(plain.sslConfiguration().caCertificates(), QSslConfiguration::defaultConfiguration().caCertificates());
    QCOMPARE(plain.transferTimeout(), 1234);
    // With the manual policy Qt does not follow a redirect; the caller gets the 3xx reply itself.
    QCOMPARE(plain.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(), int(QNetworkRequest::ManualRedirectPolicy));
}

QTEST_GUILESS_MAIN(TestUpdateSite)
#include "tst_updatesite.moc"
