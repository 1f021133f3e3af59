/*
 * Builds and checks the addresses of the update directory and sets up the requests sent to it. The
 * constructor accepts or refuses the directory once; after that checkUrl and downloadUrl return an
 * empty address whenever it was refused, and callers test only for that.
 */
#include "shell/updatesite.h"

#include "common/buildinfo.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>

UpdateSite::UpdateSite(const QString &directory)
    : given(directory.trimmed())
{
    const QUrl url(given, QUrl::StrictMode);
    // Only a plain https: directory: no credentials, query or fragment, and
    // a path ending in "/" so names are appended under it.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment() || !url.path().endsWith(QLatin1Char('/')))
        return;
    // On the early return above, dir stays empty while given keeps the text, so isConfigured can
    // be true with isValid false.
    dir = url;
}

QString UpdateSite::settingsKey()
{
    return QStringLiteral("updateDir");
}

UpdateSite UpdateSite::fromSettings()
{
    return UpdateSite(QSettings().value(settingsKey(), QString()).toString());
}

QUrl UpdateSite::checkUrl() const
{
    if (!isValid())
        return QUrl();
    // The ending "/" matters here: resolved against "/up/" the script lands in "/up/", against
    // "/up" it would replace "up".
    QUrl url = dir.resolved(QUrl(QStringLiteral("new_version_3_2.php")));
    url.setQuery(QStringLiteral("current=") + qvnReleaseNumber() + QStringLiteral("&os=LINUX"));
    return url;
}

QUrl UpdateSite::downloadUrl(const QString &fileName) const
{
    if (!isValid() || !isSafeFileName(fileName))
        return QUrl();
    QUrl url = dir;
    url.setPath(dir.path() + fileName);
    // Belt and braces: the result must still be a file directly in the directory.
    if (!url.isValid() || url.adjusted(QUrl::RemoveFilename) != dir || url.fileName() != fileName)
        return QUrl();
    return url;
}

bool UpdateSite::isSafeFileName(const QString &name)
{
    // \z matches at the very end only, whereas $ would also accept a name followed by a line feed.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    return name.size() <= 255 && pattern.match(name).hasMatch() && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

QNetworkRequest UpdateSite::request(const QUrl &url, const QList<QSslCertificate> &caCertificates, int timeoutMs)
{
    QNetworkRequest req(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caCertificates.isEmpty())
        tls.setCaCertificates(caCertificates);
    req.setSslConfiguration(tls);
    // A redirect comes back as a plain 3xx reply, so the request cannot be led to another host.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(timeoutMs);
    return req;
}

void UpdateSite::dropReply(QNetworkReply *reply, QObject *receiver)
{
    if (!reply)
        return;
    // Disconnecting comes first because abort() emits finished, which would otherwise call into a
    // receiver that may be in its destructor.
    reply->disconnect(receiver);
    reply->abort();
    reply->deleteLater();
}
