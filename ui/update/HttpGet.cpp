/*
 * Downloads one HTTP or HTTPS address and reports it in a single THttpResult through Finished.
 * Redirects are never followed by Qt. Each hop is counted, checked by RedirectRefusal and then
 * requested again by Request, which replaces FReply. The body is either gathered in FResult.Body
 * or written to FInto, and FHash sees every byte that is kept. Without FInto, one deadline covers
 * the whole download. With FInto, the deadline restarts each time RateBytes more have arrived, so
 * only a stalled stream fails. Stop keeps the first failure and aborts the reply, and
 * ReplyFinished turns whatever is left into the result.
 */
#include "ui/update/HttpGet.h"

#include "data/Func.h"

#include <QIODevice>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>

// RateBytes is 64 KiB, the least that must arrive in each RateWindowMs when writing to a device.
int THttpGet::TimeoutMs = 30000;
int THttpGet::RateWindowMs = 60000;
qint64 THttpGet::RateBytes = 64 << 10;

namespace {

// More than a server of ours ever sends: a loop of redirects ends here.
constexpr int MaxRedirects = 10;
// What Qt's network thread holds for us before it stops reading the socket: the body's share of memory.
constexpr qint64 ReadBufferBytes = 1 << 20;

QString SizeText(qint64 bytes)
{
    // Rounds up: 1,500,000 bytes give (1500000+1048575)>>20 = 2 MB; 1 byte gives 1 KB and 0 bytes
    // 0 KB.
    if (bytes >= (1 << 20))
        return QLocale().toString((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" МБ");
    return QLocale().toString((bytes + 1023) >> 10) + QStringLiteral(" КБ");
}

// A redirect is followed, never read as the answer.
bool IsRedirect(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 3xx without Location is not a redirect, so its body is read as the answer.
    return status >= 300 && status < 400 && reply->hasRawHeader("Location");
}

// Three significant digits: 60000 ms shows as 60 s.
QString SecondsText(int ms) { return QLocale().toString(ms / 1000.0, 'g', 3) + QStringLiteral(" с"); }

QString NetworkErrorText(QNetworkReply::NetworkError error, const QUrl &url)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Сервер %1 отказал в соединении.").arg(url.host());
    case QNetworkReply::HostNotFoundError: return QStringLiteral("Сервер %1 не найден.").arg(url.host());
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("Сервер закрыл соединение, не дослав ответ.");
    case QNetworkReply::TimeoutError: return QStringLiteral("Сервер %1 не отвечает.").arg(url.host());
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Защищённое соединение не установлено: сертификат сервера %1 не прошёл проверку.")
            .arg(url.host());
    case QNetworkReply::OperationCanceledError: return QStringLiteral("Загрузка прервана.");
    default:
        // Qt numbers the proxy errors from ProxyConnectionRefusedError up to just below
        // ContentAccessDenied.
        if (error >= QNetworkReply::ProxyConnectionRefusedError && error < QNetworkReply::ContentAccessDenied)
            return QStringLiteral("Ошибка прокси-сервера (код %1).").arg(int(error));
        return QStringLiteral("Ошибка сети (код %1).").arg(int(error));
    }
}

}   // namespace

QString THttpResult::Reason() const
{
    // Checks run in order: a recorded failure, then an error status, then an empty body. An empty
    // string means success.
    if (!Failure.isEmpty())
        return Failure;
    if (Status >= 400)
        return StatusText.isEmpty() ? QStringLiteral("Ответ сервера: %1.").arg(Status) : StatusText;
    if (Size == 0)
        return QStringLiteral("Сервер прислал пустой ответ.");
    return {};
}

bool IsHttpUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString RedirectRefusal(const QUrl &from, const QUrl &to)
{
    const QString target = to.toDisplayString();
    if (!IsHttpUrl(to))
        return QStringLiteral("Перенаправление на %1 отклонено: допускаются только адреса http и https.").arg(target);
    // Leaving https for http is refused; going from http to https is allowed.
    if (from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https"))
        return QStringLiteral("Перенаправление с защищённого адреса https на незащищённый %1 отклонено.").arg(target);
    return {};
}

THttpGet::THttpGet(const QUrl &url, qint64 maxBytes, QIODevice *into, QObject *parent)
    : QObject(parent), FManager(new QNetworkAccessManager(this)), FInto(into), FMaxBytes(maxBytes)
{
    FDeadline.setSingleShot(true);
    // Single shot: it fires once unless ReadBody restarts it.
    FDeadline.setInterval(FInto ? RateWindowMs : TimeoutMs);
    connect(&FDeadline, &QTimer::timeout, this, [this] {
        Stop(FInto
                 ? QStringLiteral("Сервер прислал меньше %1 за %2.").arg(SizeText(RateBytes), SecondsText(RateWindowMs))
                 : QStringLiteral("Сервер не прислал ответ целиком за %1.").arg(SecondsText(TimeoutMs)));
    });
    // The deadline runs from construction and is not restarted per redirect, so one timeout spans
    // every hop.
    FDeadline.start();
    Request(url);
}

THttpGet::~THttpGet()
{
    if (FReply) {
        // Disconnecting first keeps the signals that abort may emit from reaching this object
        // while it is being destroyed.
        FReply->disconnect(this);
        FReply->abort();
    }
}

void THttpGet::Request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Tamberolin)"));
    // Each hop is checked here before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    FReply = FManager->get(request);
    // Caps what Qt buffers for this reply at ReadBufferBytes.
    FReply->setReadBufferSize(ReadBufferBytes);
    connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = FReply->header(QNetworkRequest::ContentLengthHeader);
        // A length over the cap stops the download before its body arrives. Redirects are exempt,
        // because their bodies are thrown away.
        if (announced.isValid() && announced.toLongLong() > FMaxBytes && !IsRedirect(FReply))
            Stop(QStringLiteral("Сервер объявил ответ в %1 — больше допустимых %2.")
                     .arg(SizeText(announced.toLongLong()), SizeText(FMaxBytes)));
    });
    connect(FReply, &QNetworkReply::readyRead, this, &THttpGet::ReadBody);
    connect(FReply, &QNetworkReply::downloadProgress, this, &THttpGet::Progress);
    connect(FReply, &QNetworkReply::finished, this, &THttpGet::ReplyFinished);
}

void THttpGet::ReadBody()
{
    // After an abort the reply is closed, and there is nothing to read.
    if (!FReply->isOpen())
        return;
    const QByteArray piece = FReply->readAll();
    // Redirect bodies, and data that arrives after a failure, are read and discarded so they never
    // count.
    if (piece.isEmpty() || IsRedirect(FReply) || !FResult.Failure.isEmpty())
        return;
    FResult.Size += piece.size();
    // FWindowStart is the size at the last restart. Each further RateBytes restarts the window, so
    // with 64 KiB, 70,000 new bytes restart it once.
    if (FInto && FResult.Size - FWindowStart >= RateBytes) {
        FWindowStart = FResult.Size;
        FDeadline.start();
    }
    // Qt never hands over more than the announced length, which was held against the cap when it came.
    if (FResult.Size > FMaxBytes) {
        Stop(QStringLiteral("Ответ сервера больше допустимых %1.").arg(SizeText(FMaxBytes)));
        return;
    }
    // The hash covers exactly the bytes that are kept or written.
    FHash.addData(piece);
    if (!FInto) {
        FResult.Body += piece;
        return;
    }
    // errno is cleared so that a stale value is not reported. When it gives no text, the device's
    // own error string is used.
    errno = 0;
    if (FInto->write(piece) != piece.size()) {
        const QString why = SystemErrorText(errno);
        Stop(QStringLiteral("Не удалось записать файл: %1").arg(why.isEmpty() ? FInto->errorString() : why));
    }
}

void THttpGet::Stop(const QString &failure)
{
    // The first failure wins; later ones, including the abort's own error, are ignored.
    if (FResult.Failure.isEmpty())
        FResult.Failure = failure;
    if (FReply)
        FReply->abort();
}

void THttpGet::Abort() { Stop(QStringLiteral("Загрузка прервана.")); }

void THttpGet::ReplyFinished()
{
    // Remaining data is drained before the reply is released.
    ReadBody();
    QNetworkReply *reply = FReply;
    FReply = nullptr;
    // deleteLater keeps the reply usable for the rest of this call.
    reply->deleteLater();
    FResult.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    FResult.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    FResult.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QNetworkReply::NetworkError error = reply->error();
    if (FResult.Failure.isEmpty() && IsRedirect(reply)) {
        // A relative Location is resolved against the address that answered.
        const QUrl to = reply->url().resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
        // The eleventh redirect fails.
        FResult.Failure = ++FRedirects > MaxRedirects ? QStringLiteral("Слишком много перенаправлений.")
                                                      : RedirectRefusal(reply->url(), to);
        if (FResult.Failure.isEmpty()) {
            // The new request replaces FReply, and this hop emits nothing.
            Request(to);
            return;
        }
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // An error status is an answer like any other; a network or proxy error (codes below 200), such as a
    // link closed in the middle of the body, leaves the result incomplete.
    const bool transferFailed =
        error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied || FResult.Status == 0);
    // A body shorter than its announced length fails, for example 500 of 1000 bytes.
    if (FResult.Failure.isEmpty() && announced.isValid() && FResult.Size < announced.toLongLong())
        FResult.Failure = QStringLiteral("Передача прервана: получено %1 из %2 байт.")
                              .arg(QLocale().toString(FResult.Size), QLocale().toString(announced.toLongLong()));
    if (FResult.Failure.isEmpty() && transferFailed)
        FResult.Failure = NetworkErrorText(error, reply->url());
    FDeadline.stop();
    // The hash is of all bytes kept, even when the result carries a failure.
    FResult.Sha256 = FHash.result().toHex();
    emit Finished(FResult);
}
