#pragma once
// The transfers of the online update on QNetworkAccessManager: one GET at a
// time into memory or into a file, waited for in a local event loop so that
// the window stays responsive, with progress and cancel.
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;


struct TDownloadResult {
    bool Ok = false;        // complete, and answered 200 (or a local file read)
    bool Cancelled = false;
    int Status = 0;         // HTTP status; 0 without an answer
    bool NotFound = false;  // the server (or the folder) has no such file
    QString Error;          // why it failed, naming the address
    QByteArray Data;        // the body of an in-memory transfer
};

// Why a transfer failed, in the user's language.
QString NetworkFailureReason(QNetworkReply::NetworkError error);
// Whether the error comes from the proxy rather than from the server.
bool IsProxyError(QNetworkReply::NetworkError error);
// "The download of <address> failed: <reason>.", in the user's language.
QString DownloadFailedMessage(const QString& address, const QString& reason);

class TUpgradeDownloader : public QObject {
    Q_OBJECT
public:
    explicit TUpgradeDownloader(QObject* parent = nullptr);
    ~TUpgradeDownloader() override;

    QNetworkAccessManager& Manager() { return *m_manager; }

    // The proxy for every transfer: none when server is empty; user name and
    // password only with basic authentication.
    void ApplyProxy(bool basicAuthentication, int port, const QString& password, const QString& userName,
                    const QString& server);

    // GET into memory; more than maxBytes fails the transfer.
    TDownloadResult Get(const QUrl& url, qint64 maxBytes);
    // GET into a file, written whole or not at all: no part of a failed or
    // cancelled transfer is left. More than maxBytes (when >= 0) fails it.
    TDownloadResult GetToFile(const QUrl& url, const QString& fileName, qint64 maxBytes);

    // Stops the running transfer (it ends as cancelled).
    void Cancel();
    bool Busy() const { return m_reply != nullptr; }

    // Progress of the running transfer: started (total bytes, -1 unknown),
    // bytes so far, ended.
    std::function<void(qint64 total)> OnBegin;
    std::function<void(qint64 received, qint64 total)> OnProgress;
    std::function<void()> OnEnd;

    // Seconds without data before a transfer is given up.
    int TimeoutSeconds = 30;

private:
    TDownloadResult Run(const QUrl& url, qint64 maxBytes, const std::function<bool(const QByteArray&)>& sink);

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};
