#pragma once
// One plain HTTP GET on Qt's network access, so the GUI thread keeps serving the stand and sensor threads
// while it runs. Redirects are followed here, only to http and https and never from https down to http. The
// body is hashed as it arrives and either kept or written straight to a file, so a large one never sits in
// memory; a body above its cap, or above what the server announced, ends the transfer. Every failure carries
// its reason in Russian.

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

struct THttpResult {
    int Status = 0;       // the HTTP status code; 0 when no response arrived
    QString StatusText;   // the response's reason phrase
    QString ContentType;
    QByteArray Body;     // the body, unless it went to a file
    qint64 Size = 0;     // the body's bytes
    QByteArray Sha256;   // the body's digest, lower-case hexadecimal
    QString Failure;     // why the transfer did not end with a whole response; empty when it did

    bool Complete() const { return Failure.isEmpty(); }
    // What the release notes and the installer both need: a complete, non-empty body below status 400.
    bool Usable() const { return Complete() && Status < 400 && Size > 0; }
    // Why the result is not usable, for the operator; empty when it is.
    QString Reason() const;
};

// Only http and https addresses are fetched.
bool IsHttpUrl(const QUrl &url);
// Why a redirect from one address to another is not followed; empty when it is.
QString RedirectRefusal(const QUrl &from, const QUrl &to);

class THttpGet : public QObject {
    Q_OBJECT
public:
    // A fetch kept in memory must end within this.
    static int TimeoutMs;
    // One written to a file, which the operator can break, must bring RateBytes in every RateWindowMs: the
    // window starts anew each time that much came, so a server that trickles a byte at a time ends too.
    static int RateWindowMs;
    static qint64 RateBytes;

    // into: the open file the body is written to as it arrives; null keeps it in the result.
    THttpGet(const QUrl &url, qint64 maxBytes, QIODevice *into, QObject *parent);
    ~THttpGet() override;
    bool Running() const { return !FReply.isNull(); }
    // Ends the transfer; Finished follows with an incomplete result.
    void Abort();

signals:
    void Progress(qint64 received, qint64 total);   // total -1 while unknown
    void Finished(const THttpResult &result);

private:
    void Request(const QUrl &url);
    void ReadBody();
    void ReplyFinished();
    void Stop(const QString &failure);

    QNetworkAccessManager *FManager;
    QPointer<QNetworkReply> FReply;
    QIODevice *FInto;
    qint64 FMaxBytes;
    qint64 FWindowStart = 0;   // bytes received when the rate window last started
    int FRedirects = 0;
    QTimer FDeadline;
    QCryptographicHash FHash{QCryptographicHash::Sha256};
    THttpResult FResult;
};
