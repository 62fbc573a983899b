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

QString NetworkFailureReason(QNetworkReply::NetworkError error)
{
    const auto tr = [](const char* key, const QString& french) {
        const TCoreServices* core = Core();
        return core ? core->Translate(QLatin1String(key), french) : french;
    };
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return tr("NetReasonHostNotFound", QStringLiteral("le serveur est introuvable"));
    case QNetworkReply::ConnectionRefusedError:
        return tr("NetReasonRefused", QStringLiteral("le serveur refuse la connexion"));
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer timeout; a cancel is told apart before
        return tr("NetReasonTimeout", QStringLiteral("le serveur ne répond pas"));
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return tr("NetReasonNoNetwork", QStringLiteral("aucune connexion au réseau"));
    case QNetworkReply::SslHandshakeFailedError:
        return tr("NetReasonSecure", QStringLiteral("la connexion sécurisée a échoué"));
    case QNetworkReply::ContentNotFoundError:
        return tr("NetReasonNotOnServer", QStringLiteral("le fichier n'existe pas sur le serveur"));
    default:
        return tr("NetReasonOther", QStringLiteral("erreur de réseau n° %1")).arg(int(error));
    }
}

TUpgradeDownloader::TUpgradeDownloader(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TUpgradeDownloader::~TUpgradeDownloader()
{
    Cancel();
}

void TUpgradeDownloader::ApplyProxy(bool basicAuthentication, int port, const QString& password,
                                    const QString& userName, const QString& server)
{
    if (server.trimmed().isEmpty()) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, server.trimmed(), quint16(port));
    if (basicAuthentication) {
        proxy.setUser(userName);
        proxy.setPassword(password);
    }
    m_manager->setProxy(proxy);
}

void TUpgradeDownloader::Cancel()
{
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
    if (result.Ok)
        result.Data = data;
    return result;
}

TDownloadResult TUpgradeDownloader::GetToFile(const QUrl& url, const QString& fileName, qint64 maxBytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        TDownloadResult result;
        result.Error = FileFailureMessage(TFileAccess::Write, fileName, errno);
        return result;
    }
    TDownloadResult result = Run(url, maxBytes, [&](const QByteArray& chunk) {
        return file.write(chunk) == chunk.size();
    });
    if (!result.Ok) {
        file.cancelWriting();
        return result;
    }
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
    if (m_reply) {
        result.Error = QStringLiteral("Another transfer is running");
        return result;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Helvora update"));
    request.setTransferTimeout(TimeoutSeconds * 1000);
    m_cancelled = false;
    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;

    qint64 received = 0;
    bool sinkFailed = false;
    bool tooLarge = false;
    QEventLoop loop;
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || sinkFailed || tooLarge)
            return;
        received += chunk.size();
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
            OnProgress(received, length.isValid() ? length.toLongLong() : -1);
        }
    };
    connect(reply, &QNetworkReply::readyRead, &loop, drain);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (OnBegin)
        OnBegin(-1);
    if (!reply->isFinished())
        loop.exec();
    drain();
    if (OnEnd)
        OnEnd();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.Status = status.isValid() ? status.toInt() : 0;
    const QString address = url.toDisplayString(QUrl::RemoveUserInfo);
    result.Cancelled = m_cancelled;
    if (m_cancelled)
        result.Error = QStringLiteral("%1: transfer cancelled").arg(address);
    else if (tooLarge)
        result.Error = QStringLiteral("%1: more data than expected").arg(address);
    else if (sinkFailed)
        result.Error = QStringLiteral("%1: the download could not be written").arg(address);
    else if (reply->error() != QNetworkReply::NoError)
        result.Error = QStringLiteral("%1: %2").arg(address, NetworkFailureReason(reply->error()));
    else if (status.isValid() && result.Status != 200)
        result.Error = QStringLiteral("%1: answer %2").arg(address).arg(result.Status);
    else
        result.Ok = true;
    m_reply = nullptr;
    reply->deleteLater();
    return result;
}
