/*
 * Downloads the files of the online update with Qt's network manager, over HTTP or from local file
 * addresses. Get and GetToFile both go through Run and hand it a sink for each received chunk: Get
 * appends to a byte array, and GetToFile writes to a QSaveFile that is committed only on success.
 * Run accepts one transfer at a time, guarded by m_reply, and waits for it in a local event loop.
 * It reads data on readyRead and once more at the end, enforces maxBytes, and reports progress
 * through OnBegin, OnProgress and OnEnd. Cancel sets m_cancelled and aborts the reply, and Run
 * then turns the outcome into a TDownloadResult whose Error names the address in the user's
 * language.
 */
#include "uUpgradeDownload.h"

#include "model/uCoreServices.h"
#include "model/uFileErrors.h"

#include <cerrno>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

using core_texts::Tr;

// Unlisted codes fall through to the default message, which shows the code's number.
QString NetworkFailureReason(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return Tr("NetReasonHostNotFound", QStringLiteral("le serveur est introuvable"));
    case QNetworkReply::ConnectionRefusedError:
        return Tr("NetReasonRefused", QStringLiteral("le serveur refuse la connexion"));
    case QNetworkReply::TimeoutError:
    // Run also reports a size overrun and a failed sink before it gets here, although both of them
    // end by aborting the reply.
    case QNetworkReply::OperationCanceledError: // the transfer timeout; a cancel is told apart before
        return Tr("NetReasonTimeout", QStringLiteral("le serveur ne répond pas"));
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return Tr("NetReasonNoNetwork", QStringLiteral("aucune connexion au réseau"));
    case QNetworkReply::SslHandshakeFailedError:
        return Tr("NetReasonSecure", QStringLiteral("la connexion sécurisée a échoué"));
    case QNetworkReply::ContentNotFoundError:
        return Tr("NetReasonNotOnServer", QStringLiteral("le fichier n'existe pas sur le serveur"));
    case QNetworkReply::ProxyConnectionRefusedError:
        return Tr("NetReasonProxyRefused", QStringLiteral("le proxy refuse la connexion"));
    case QNetworkReply::ProxyNotFoundError:
        return Tr("NetReasonProxyNotFound", QStringLiteral("le proxy est introuvable"));
    case QNetworkReply::ProxyTimeoutError:
        return Tr("NetReasonProxyTimeout", QStringLiteral("le proxy ne répond pas"));
    case QNetworkReply::ProxyConnectionClosedError:
        return Tr("NetReasonProxyClosed", QStringLiteral("le proxy a interrompu la connexion"));
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Tr("NetReasonProxyAuth", QStringLiteral("le proxy refuse l'identifiant ou le mot de passe"));
    default:
        return Tr("NetReasonOther", QStringLiteral("erreur de réseau n° %1")).arg(int(error));
    }
}

bool IsProxyError(QNetworkReply::NetworkError error)
{
    // This relies on Qt numbering the proxy errors consecutively, from ProxyConnectionRefusedError
    // up to UnknownProxyError.
    return error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
}

QString DownloadFailedMessage(const QString& address, const QString& reason)
{
    return Tr("NetDownloadFailed", QStringLiteral("Le téléchargement de %1 a échoué\u00a0: %2.")).arg(address, reason);
}

TUpgradeDownloader::TUpgradeDownloader(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // Until ApplyProxy is called, no proxy is used, not even the system's.
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TUpgradeDownloader::~TUpgradeDownloader()
{
    Cancel();
}

void TUpgradeDownloader::ApplyProxy(bool basicAuthentication, int port, const QString& password,
                                    const QString& userName, const QString& server)
{
    // A server name made only of spaces counts as empty, and the name is used trimmed.
    if (server.trimmed().isEmpty()) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, server.trimmed(), quint16(port));
    // Without basic authentication no credentials are set, so a proxy that asks for them ends in
    // ProxyAuthenticationRequiredError.
    if (basicAuthentication) {
        proxy.setUser(userName);
        proxy.setPassword(password);
    }
    m_manager->setProxy(proxy);
}

void TUpgradeDownloader::Cancel()
{
    // Does nothing when idle. Run reads m_cancelled after its loop ends, and that is how an abort
    // is told apart from a failure.
    if (m_reply) {
        m_cancelled = true;
        m_reply->abort();
    }
}

TDownloadResult TUpgradeDownloader::Get(const QUrl& url, qint64 maxBytes)
{
    QByteArray data;
    TDownloadResult result = Run(url, maxBytes, [&](const QByteArray& chunk) {
        data += chunk;
        return true;
    });
    // On failure Data stays empty, even when part of the body had arrived.
    if (result.Ok)
        result.Data = data;
    return result;
}

TDownloadResult TUpgradeDownloader::GetToFile(const QUrl& url, const QString& fileName, qint64 maxBytes)
{
    // QSaveFile writes to a temporary file and replaces fileName only on commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        TDownloadResult result;
        result.Error = FileFailureMessage(TFileAccess::Write, fileName, errno);
        return result;
    }
    bool writeFailed = false;
    int writeError = 0;
    TDownloadResult result = Run(url, maxBytes, [&](const QByteArray& chunk) {
        if (file.write(chunk) == chunk.size())
            return true;
        writeFailed = true;
        // errno is taken at once, before later calls can change it.
        writeError = errno;
        return false;
    });
    if (!result.Ok) {
        // Discards the temporary file, so any earlier file of that name stays as it was.
        file.cancelWriting();
        // A full disk or a lost right is told as such, naming the file.
        if (writeFailed)
            result.Error = FileFailureMessage(TFileAccess::Write, fileName, writeError);
        return result;
    }
    // The commit can still fail after a complete transfer, and that failure is reported like a
    // write error.
    if (!file.commit()) {
        result.Ok = false;
        result.Error = FileFailureMessage(TFileAccess::Write, fileName, errno);
    }
    return result;
}

TDownloadResult TUpgradeDownloader::Run(const QUrl& url, qint64 maxBytes,
                                        const std::function<bool(const QByteArray&)>& sink)
{
    TDownloadResult result;
    // While m_reply is set, a second call fails at once and sets only Error.
    if (m_reply) {
        result.Error = Tr("NetBusy", QStringLiteral("Un autre téléchargement est en cours."));
        return result;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Helvora update"));
    // Qt's transfer timeout is in milliseconds and counts the time without data: 30 seconds gives
    // 30000.
    request.setTransferTimeout(TimeoutSeconds * 1000);
    m_cancelled = false;
    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;

    qint64 received = 0;
    bool sinkFailed = false;
    bool tooLarge = false;
    QEventLoop loop;
    // Each call reads everything available. After an overrun or a failed sink, the chunks that
    // still come are read and dropped.
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || sinkFailed || tooLarge)
            return;
        received += chunk.size();
        // A negative maxBytes means no limit. With 1000, chunks of 600 and 500 make 1100, so the
        // second chunk never reaches the sink and the transfer is aborted.
        if (maxBytes >= 0 && received > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (!sink(chunk)) {
            sinkFailed = true;
            reply->abort();
            return;
        }
        // Progress follows each piece received (the reply's own progress
        // signal is throttled).
        if (OnProgress) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // The total is -1 when the server sends no Content-Length.
            OnProgress(received, length.isValid() ? length.toLongLong() : -1);
        }
    };
    connect(reply, &QNetworkReply::readyRead, &loop, drain);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The total is always passed as -1 here, because the reply's headers are not known yet.
    if (OnBegin)
        OnBegin(-1);
    // A reply that is already finished would never emit finished into this loop, so the wait is
    // skipped.
    if (!reply->isFinished())
        loop.exec();
    // This last drain picks up data that arrived together with finished, or before the loop ran.
    drain();
    if (OnEnd)
        OnEnd();

    QNetworkReply::NetworkError error = reply->error();
    // Through a proxy the connection is made to the proxy: a connection that
    // cannot be made is the proxy's failure, not the server's.
    if (m_manager->proxy().type() != QNetworkProxy::NoProxy && !url.isLocalFile()) {
        switch (error) {
        case QNetworkReply::ConnectionRefusedError: error = QNetworkReply::ProxyConnectionRefusedError; break;
        case QNetworkReply::HostNotFoundError: error = QNetworkReply::ProxyNotFoundError; break;
        case QNetworkReply::TimeoutError: error = QNetworkReply::ProxyTimeoutError; break;
        case QNetworkReply::RemoteHostClosedError: error = QNetworkReply::ProxyConnectionClosedError; break;
        default: break;
        }
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status is 0 for local files and for transfers that got no HTTP answer.
    result.Status = status.isValid() ? status.toInt() : 0;
    const QString address = url.toDisplayString(QUrl::RemoveUserInfo);
    result.Cancelled = m_cancelled;
    result.NotFound = !m_cancelled && (result.Status == 404 || error == QNetworkReply::ContentNotFoundError);
    // The checks run in order: cancel first, then too much data, the sink, an HTTP status other
    // than 200, and a network error. Only when none of them applies is the result Ok.
    if (m_cancelled)
        result.Error = Tr("NetDownloadCancelled", QStringLiteral("Le téléchargement de %1 a été annulé.")).arg(address);
    else if (tooLarge)
        result.Error = DownloadFailedMessage(
            address, Tr("NetReasonTooMuchData", QStringLiteral("le serveur envoie plus de données que prévu")));
    else if (sinkFailed)
        result.Error = DownloadFailedMessage(
            address, Tr("NetReasonNotStored", QStringLiteral("les données reçues ne peuvent pas être enregistrées")));
    else if (status.isValid() && result.Status != 200 && error != QNetworkReply::ContentNotFoundError
             && !IsProxyError(error))
        // The server's answer says more than the error Qt makes of it.
        result.Error = DownloadFailedMessage(
            address, Tr("NetReasonStatus", QStringLiteral("le serveur répond par le code %1")).arg(result.Status));
    else if (error != QNetworkReply::NoError)
        result.Error = DownloadFailedMessage(address, NetworkFailureReason(error));
    else
        result.Ok = true;
    // m_reply is cleared first, so Busy turns false and a new Run can start. The reply is freed
    // with deleteLater, as Qt asks for network replies.
    m_reply = nullptr;
    reply->deleteLater();
    return result;
}
