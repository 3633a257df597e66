#include "HttpGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

int THttpGet::TimeoutMs = 30000;

bool IsHttpUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

THttpGet::THttpGet(const QUrl &url, QObject *parent) : QObject(parent), manager_(new QNetworkAccessManager(this))
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Tamberolin)"));
    request.setTransferTimeout(TimeoutMs);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, [this] { body_ += reply_->readAll(); });
    connect(reply_, &QNetworkReply::downloadProgress, this, &THttpGet::Progress);
    connect(reply_, &QNetworkReply::finished, this, &THttpGet::ReplyFinished);
}

THttpGet::~THttpGet()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void THttpGet::Abort()
{
    if (reply_)
        reply_->abort();
}

void THttpGet::ReplyFinished()
{
    QNetworkReply *reply = reply_;
    reply_ = nullptr;
    body_ += reply->readAll();
    THttpResult r;
    r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // An error status is an answer like any other; a network or proxy error (codes below 200), such as a
    // link closed in the middle of the body or the time-out, leaves the result incomplete.
    const QNetworkReply::NetworkError error = reply->error();
    const bool transferFailed = (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                                (error != QNetworkReply::NoError && r.Status == 0);
    r.Complete = !transferFailed;
    if (announced.isValid() && body_.size() < announced.toLongLong())
        r.Complete = false;
    if (r.StatusText.isEmpty() && transferFailed)
        r.StatusText = reply->errorString();
    r.Body = std::move(body_);
    reply->deleteLater();
    emit Finished(r);
}
