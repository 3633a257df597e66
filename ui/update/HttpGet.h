#pragma once
// One plain HTTP GET on Qt's network access, so the GUI thread keeps serving the stand and sensor threads
// while it runs. A transfer that receives nothing for TimeoutMs ends as a failure.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

struct THttpResult {
    int Status = 0;          // the HTTP status code; 0 when no response arrived
    QString StatusText;      // the response's reason phrase, else the transfer's error text
    QString ContentType;
    QByteArray Body;
    bool Complete = false;   // a response arrived whole: no transfer error, no fewer bytes than announced

    // What the release notes and the installer both need: a complete, non-empty body below status 400.
    bool Usable() const { return Complete && Status < 400 && !Body.isEmpty(); }
};

// Only http and https addresses are fetched.
bool IsHttpUrl(const QUrl &url);

class THttpGet : public QObject {
    Q_OBJECT
public:
    static int TimeoutMs;

    THttpGet(const QUrl &url, QObject *parent);
    ~THttpGet() override;
    bool Running() const { return !reply_.isNull(); }
    // Ends the transfer; Finished follows with an incomplete result.
    void Abort();

signals:
    void Progress(qint64 received, qint64 total);  // total -1 while unknown
    void Finished(const THttpResult &result);

private:
    void ReplyFinished();

    QNetworkAccessManager *manager_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
};
